#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

  // What the Output Meter shows: the output the meter gives from the set-up it holds, whatever the page wrote. The
  // forced reading (a DPM's bytes 0x8F..0x8D, a counter's words 0x11..0x0F) over the full scale of the scale record,
  // in the mode of the mode word, in mV or uA as the page asks; a little off, so that each point's word is corrected.
  std::string OutputMeterReading() const {
    const bool counter = ana.IsCounter();
    const auto record = [this](int top) { return meter.Word(top) << 8 | meter.Word(top - 1) >> 8; };
    std::int32_t forced = counter ? record(0x11) : meter.Byte(0x8F) << 16 | meter.Byte(0x8E) << 8 | meter.Byte(0x8D);
    if (forced >= 0x800000) forced -= 0x1000000;
    const std::int32_t scale = record(counter ? 0x1A : 0x0E);
    const double fraction = scale == 0 ? 0.0 : static_cast<double>(forced) / scale;
    const std::uint16_t mode = meter.Word(counter ? 0x24 : 0x14);
    double shown = -10000.0 + 20000.0 * fraction;  // the bipolar output
    if (mode == (counter ? 0x5555 : 0x0201)) shown = 1.0 + 10040.0 * fraction;
    if (mode == (counter ? 0x5511 : 0x0001)) shown = 3.0 + 20100.0 * fraction;
    return std::to_string(text::RoundHalfEven(shown));
  }
  static constexpr std::string_view OutputUnconfirmedText = "The meter did not confirm the output of this point.";
  static constexpr std::string_view OutputSentAgainText = "The output was set again; that reading was not used.";
  // The page's red line, "" when none shows.
  std::string StatusShown() const { return page.lblAnaStatus->Left() > 0 ? page.lblAnaStatus->Caption() : ""; }
  // The operator types `reading()` and presses Enter; while the page says that the output was not confirmed or the
  // reading not used, reads and types again. Each red line seen is recorded.
  std::vector<std::string> statusSeen;
  void EnterReadingAsAsked(const std::function<std::string()>& reading) {
    for (int tries = 0; tries < 3; ++tries) {
      TypeReading(reading());
      const std::string status = StatusShown();
      if (!status.empty()) statusSeen.push_back(status);
      if (!status.starts_with(OutputUnconfirmedText) && !status.starts_with(OutputSentAgainText)) return;
    }
  }
  // What the Output Meter shows, typed in as the page asks.
  void EnterOutputReading() {
    EnterReadingAsAsked([this] { return OutputMeterReading(); });
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : platform.MessageBoxes) texts.push_back(m.Text);
    return texts;
  }
};

}  // namespace tarvix
