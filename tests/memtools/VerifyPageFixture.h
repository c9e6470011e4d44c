#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "memtools/VerifyPage.h"
#include "platform/Text.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {

namespace colours = forms::colours;

inline constexpr int kVerifyButton = 15;
inline const std::string kBlank = "      ";

// The page's instruction texts the tests expect.
inline constexpr const char* kEnterIdText =
    "Enter (optional) name or ID of unit tested and (optional) name of file to store data (may already exist)";
inline constexpr const char* kReadyText =
    "Set jumpers and apply input as shown and click \"Ready\" to start range, or select a different range";
inline constexpr const char* kSettledText = "Click \"OK\" when DPM reading has settled";

// The verification page of a started program connected to the wire-level meter and calibrator. The meter's display
// follows the calibrator's output on the range its range code selects, a few counts off by range, so that each
// stored reading shows which range and input it was taken at.
class VerifyPageFixture : public PageFixture {
 protected:
  VerifyPage& page = program.verify();

  void ConnectEmulated(std::uint16_t boardWord) {
    PageFixture::ConnectEmulated(boardWord);
    FollowCalibrator();
  }
  void StartVerify() {
    ASSERT_TRUE(main.cmdCalib(kVerifyButton).UserClick());
    ASSERT_TRUE(main.fraCalib(VerifyPage::CalibPage).Visible());
  }

  // Full scale of each range code, in volts or amperes (code 84 is the "600 V" range of AC2 and AC3 boards); the
  // reading is off by the code's last digit in counts. `followScale`: the counts are divided by the SCALE of word 3,
  // as a meter left at another page's SCALE shows them.
  void FollowCalibrator(bool followScale = false) {
    meter.Display = [this, followScale](const std::array<std::uint16_t, 256>& words) {
      static const std::map<int, double> fullScale = {
          {0x60, 0.2},  {0x61, 2},    {0x62, 20},    {0x63, 200},   {0x64, 660},  {0x70, 0.002},
          {0x71, 0.02}, {0x72, 0.2},  {0x73, 5},     {0x80, 0.2},   {0x81, 2},    {0x82, 20},
          {0x83, 200},  {0x84, 600},  {0x90, 0.002}, {0x91, 0.02},  {0x92, 0.2},  {0x93, 5},
          {0xD0, 0.02}, {0xD1, 0.05}, {0xD2, 0.1},   {0xD3, 0.25},  {0xD4, 0.5},
      };
      const int code = words[0x10] & 0xFF;
      const auto output = testing::CalibratorEmulator::ParseSetting(calibrator.Setting);
      const double input = calibrator.Operating && output ? output->Value : 0.0;
      const auto range = fullScale.find(code);
      if (range == fullScale.end()) return std::string("0.000");
      const std::int64_t counts = text::RoundHalfEven(input / range->second * 80000.0) + (code & 0x0F);
      return DisplayOf(followScale && words[3] != 0 ? counts / words[3] : counts);
    };
  }
  // One range's readings as the operator takes them: Ready, then OK (and OK again on a bipolar board).
  void TakeRange(bool bipolar) {
    ASSERT_TRUE(page.cmdVfyReady.UserClick());
    ASSERT_TRUE(page.cmdVfyOK.UserClick());
    if (bipolar) {
      ASSERT_TRUE(page.cmdVfyOK.UserClick());
    }
  }

  std::filesystem::path TempFile() { return platform.Directory / "Vfy$Temp.txt"; }
  std::filesystem::path InDirectory(const std::string& name) { return platform.Directory / name; }
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // The file's bytes as records.
  static std::string Records(std::initializer_list<std::string> records) {
    std::string bytes;
    for (const auto& r : records) bytes += r;
    return bytes;
  }

  std::vector<std::string> Readings() {
    std::vector<std::string> readings;
    for (int i = 0; i < VerifyPage::ReadingCount; ++i) readings.push_back(page.lblVfyRdg(i).Caption());
    return readings;
  }
  std::string Instruction() { return main.lblInst(VerifyPage::InstructionIndex).Caption(); }
  forms::Colour InstructionBox() { return main.shpInst(VerifyPage::InstructionIndex).FillColor(); }
  int SelectedRange() {
    int selected = -1;
    for (int k = 0; k < VerifyPage::RangeButtonCount; ++k) {
      if (page.cmdVfyRng(k).BackColor() == colours::Cyan) {
        EXPECT_EQ(selected, -1) << "two ranges selected";
        selected = k;
      }
    }
    return selected;
  }
};

}  // namespace tarvix
