#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "memtools/MeterTypePage.h"
#include "memtools/NvmPage.h"
#include "memtools/NvmWordEditor.h"
#include "platform/Text.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {

namespace colours = forms::colours;

inline constexpr const char* kCalibrationHint =
    "Enter desired changes and click \"Save\" to write to NVM. Click \"Cancel\" to restore the display to the "
    "current values.";
inline constexpr const char* kReadFailedText =
    "The meter's memory could not be read: click \"View NVM\" to read it again.";

// The memory pages, the word editor and the meter type page of a started program. Procedure buttons: "View NVM" is
// button 16 on the DC, AC, LC and TC tabs and 15 on the VF tab, where 14 is "Get Config" and 16 "Rest Config";
// "Meter Type" is button 15 on the TC tab.
class NvmPageFixture : public PageFixture {
 protected:
  static constexpr int ViewNvmButton = 16;
  static constexpr int VFViewNvmButton = 15;
  static constexpr int GetConfigButton = 14;
  static constexpr int RestConfigButton = 16;
  static constexpr int MeterTypeButton = 15;
  static constexpr std::uint16_t CounterIdentity = 0x3203;

  NvmPage& page = program.nvmPage();
  NvmWordEditor& editor = program.wordEditor();
  MeterTypePage& meterType = program.meterType();

  void ConnectEmulatedVF() {
    meter.SetWord(0x6D, CounterIdentity);
    ConnectEmulated(0x0001);
  }
  // Every word of the meter says its own address: high byte its complement, low byte the address.
  void NumberTheWords() {
    for (int a = 0; a < 0x40; ++a) meter.SetWord(a, static_cast<std::uint16_t>(((0xFF - a) << 8) | a));
  }
  static std::string NumberedWords(int top, int count) {
    std::string words;
    for (int a = top; a > top - count; --a) words += text::HexDigits(((0xFF - a) << 8) | a, 4);
    return words;
  }

  // The operator replaces what a cell holds by typing: the cell is clicked, its text selected and the keys typed.
  static void Retype(forms::TextBox& box, const std::string& keys) {
    ASSERT_TRUE(box.UserClick()) << box.Name() << box.Index();
    box.setSelection(0, static_cast<int>(box.Text().size()));
    ASSERT_TRUE(box.UserTypeText(keys));
  }
  void RetypeCell(int i, const std::string& keys) { Retype(page.txtNVM(i), keys); }

  std::vector<std::string> CellTexts(int first, int last) {
    std::vector<std::string> texts;
    for (int i = first; i <= last; ++i) texts.push_back(page.txtNVM(i).Text());
    return texts;
  }
  // The meter's word writes since `from` commands were recorded.
  std::vector<std::string> WritesSince(std::size_t from) {
    std::vector<std::string> writes;
    const auto commands = meter.Commands();
    for (std::size_t k = from; k < commands.size(); ++k) {
      if (commands[k].starts_with("W")) writes.push_back(commands[k]);
    }
    return writes;
  }
  bool AnyProcButtonEnabled() {
    for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
      if (main.cmdCalib(k).Enabled()) return true;
    }
    return false;
  }
};

}  // namespace tarvix
