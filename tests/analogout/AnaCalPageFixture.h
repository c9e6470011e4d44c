#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analogout/AnaCalPage.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {

// The AnaCal tab of a started program. Procedure buttons: 0 "Init NVMEM", 2..5, 7..8 and 10..13 the points,
// 15 "Re-Calibrate", 16 "Zero InitFile".
class AnaCalPageFixture : public PageFixture {
 protected:
  static constexpr std::uint16_t DpmIdentity = 0x3201;
  static constexpr std::uint16_t CounterIdentity = 0x3203;
  static constexpr int InitNvmemButton = 0;
  static constexpr int ReCalibrateButton = 15;
  static constexpr int ZeroInitFileButton = 16;

  AnaCalPage& page = program.anaCalPage();
  AnaCal& ana = program.anaCal();

  // The wire-level meter of a kind, the AnaCal tab chosen.
  void OpenTabEmulated(std::uint16_t identity) {
    meter.SetWord(0x6D, identity);
    if (identity == CounterIdentity) meter.RestartOutput = "RESTART\r";
    ConnectEmulated(0x0001);
    ASSERT_TRUE(main.tabCalib.UserSelectTab(5));
  }

  // Every connect prompt the page opens is recorded, then confirmed after a while, as the operator would.
  struct Prompt {
    std::string cable;  // "" when the cable line is hidden
    bool jumper;
    int okTop;
    bool upOrDown;  // a point could be stepped to inside the prompt
  };
  std::vector<Prompt> prompts;
  void ConfirmPrompts() {
    When([this] { return !page.ModalDone; },
         [this] {
           prompts.push_back({page.lblModal(0).Visible() ? page.lblModal(0).Caption() : "",
                              page.lblModal(1).Visible(), page.cmdModal->Top(),
                              page.cmdUp->Enabled() || page.cmdDown->Enabled()});
           ASSERT_TRUE(page.cmdModal->UserClick());
           ConfirmPrompts();
         });
  }

  // The operator types a reading and presses Enter.
  void TypeReading(const std::string& text) {
    ASSERT_TRUE(page.txtRead->UserTypeText(text));
    ASSERT_TRUE(page.txtRead->UserType(forms::TextBox::KeyEnter));
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : platform.MessageBoxes) texts.push_back(m.Text);
    return texts;
  }
};

}  // namespace tarvix
