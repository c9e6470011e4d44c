#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "memtools/SendFilePage.h"
#include "tests/procedures/PageFixture.h"

namespace tarvix {

inline constexpr const char* kSendReadyText = "Click \"Start\" to write file data to Nonvolatile Memory";
inline constexpr const char* kSendTestText =
    "Set jumpers and apply input as shown, then\r\nclick \"Test\", or click \"Skip\" to omit this test";
inline constexpr const char* kSendCompleteText = "Send File operation complete";
inline constexpr const char* kSendVerifyText = "Verify meter reading, then click \"OK\"";
inline constexpr const char* kBrowseLine = "\r\nClick \"Browse\" to try a different file";

// The send-file page of a started program connected to the wire-level meter and calibrator, with data files
// written into the program's directory.
class SendFilePageFixture : public PageFixture {
 protected:
  SendFilePage& page = program.sendFile();
  NvmValuePanel& panel = program.nvmValuePanel();

  // A data-file image: each part's words tell which part they are; board code, range code and control field as
  // given.
  static std::string Image(const std::string& board, const std::string& range, const std::string& control) {
    std::string image = "1D1D1C1C1B1B" + control;
    for (int w = 0x18; w >= 0; --w) image += "5E" + text::HexDigits(w, 2);
    image.replace(34, 2, board);
    image.replace(54, 2, range);
    image += "38383737";
    for (int w = 0x76; w >= 0x6A; --w) image += "6A" + text::HexDigits(w, 2);
    return image;
  }
  std::filesystem::path InDirectory(const std::string& name) { return platform.Directory / name; }
  void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  // The procedure button of "Send File" on the showing tab.
  int SendFileButton() {
    for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
      if (main.ButtonStepCode[static_cast<std::size_t>(k)] == SendFilePage::StepCode) return k;
    }
    return -1;
  }
  void StartSendFile() {
    StartStep(SendFileButton());
    ASSERT_TRUE(main.fraCalib(SendFilePage::CalibPage).Visible());
  }
  std::vector<std::string> CommandsFrom(std::size_t n) {
    const auto all = meter.Commands();
    return {all.begin() + static_cast<std::ptrdiff_t>(n), all.end()};
  }
  std::string Status() { return page.lblSFStatus(0).Caption(); }
  forms::Colour StatusBox() { return page.shpSFStatus(0).FillColor(); }
  bool ReadingsShown() {
    for (int i = 0; i < 5; ++i) {
      if (page.lblSFReading(i).Visible()) return true;
    }
    return page.shpSFReading(0).Visible() || page.shpSFReading(1).Visible();
  }
};

}  // namespace tarvix
