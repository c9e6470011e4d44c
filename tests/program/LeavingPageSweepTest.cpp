#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "memtools/NvmInitPage.h"
#include "platform/Text.h"
#include "procedures/RangeCalibrationPage.h"
#include "procedures/RatioCalibrationPage.h"
#include "procedures/RtdCurrentSourcePage.h"
#include "tests/support/ConnectedProgram.h"

namespace tarvix {
namespace {

using testing::ProgramEnded;

constexpr int SetupPage = 1;
constexpr int EmptyPage = 0;
constexpr int LeavePasses = 24;  // the passes of a request a way off is taken in, evenly spread over all of them

enum class WayOff { ProcedureButton, Tab, Setup, Quit };

const char* NameOf(WayOff way) {
  switch (way) {
    case WayOff::ProcedureButton:
      return "ProcedureButton";
    case WayOff::Tab:
      return "Tab";
    case WayOff::Setup:
      return "Setup";
    case WayOff::Quit:
      return "Quit";
  }
  return "";
}

// A program on the wire-level instruments, with a page opened and ready for the request the sweep interrupts.
struct Bench : testing::ProgramWithInstruments {
  void StartStepCode(int code) {
    for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
      if (main.ButtonStepCode[static_cast<std::size_t>(k)] == code) {
        ASSERT_TRUE(main.cmdCalib(k).UserClick()) << code;
        return;
      }
    }
    FAIL() << "no button starts step " << code;
  }
  int ButtonOf(int code) const {
    for (int k = 0; k < frmTarvix::ProcButtonCount; ++k) {
      if (main.ButtonStepCode[static_cast<std::size_t>(k)] == code) return k;
    }
    return -1;
  }
  // Counts as the meter shows them, with three decimals: 80854 is "80.854".
  static std::string DisplayOf(double counts) { return text::FormatPattern(counts / 1000.0, "0.000"); }
  bool OutputOn() const { return calibrator.Operating; }
  // The operator clicks `button` as soon as it is offered, looked at every 50 ms.
  void ClickWhenOffered(forms::CommandButton& button) {
    platform.After(50, [this, &button] {
      if (!button.UserClick()) ClickWhenOffered(button);
    });
  }
};

struct PageRequest {
  const char* name;
  std::function<void(Bench&)> open;     // connects and opens the page, ready for its request
  std::function<void(Bench&)> request;  // the operator's action whose handler runs the request
  int tabAway;                          // the tab the Tab way off chooses
};

// The ratio page after Cancel (procedure buttons, tabs and Setup offered again), an offset trial.
void OpenRatioAfterCancel(Bench& b) {
  b.meter.SetWord(50, 0x0000);
  b.meter.SetWord(48, 0x8000);
  b.ConnectEmulated(0x0001);
  b.meter.Display = [&b](const std::array<std::uint16_t, 256>& words) {
    const auto output = testing::CalibratorEmulator::ParseSetting(b.calibrator.Setting);
    const double e = b.calibrator.Operating && output ? output->Value : 0.0;
    if (e == 0.0) return Bench::DisplayOf(0);
    const double error = (256.0 - static_cast<std::int16_t>(words[50])) / 23.94;
    return Bench::DisplayOf(text::RoundHalfEven(80000.0 + error * 11.0 / e));
  };
  b.StartStepCode(RatioCalibrationPage::StepCode);
  ASSERT_TRUE(b.program.ratioCalibration().cmdRatioCancel.UserClick());
}

// The RTD current source of a Temp board: a new desired reading applied with Enter.
void OpenRtdCurrentSource(Bench& b) {
  b.meter.SetWord(0x10, 0x0040);
  b.ConnectEmulated(0x0001);
  b.meter.Display = [](const std::array<std::uint16_t, 256>& words) {
    const double counts = 13564.0 - (0x8100 - static_cast<double>(words[30])) / 12.25;
    return text::FormatPattern(counts / 10.0, "0.0");
  };
  b.StartStepCode(RtdCurrentSourcePage::StepCode);
  b.program.rtdCurrentSource().txtISDesired.setText("1400.0");
}

// The range page's DC 200 mV step: a trial and its live reading, accepted as soon as it is offered.
void OpenRange(Bench& b) {
  b.ConnectEmulated(0x0001);
  b.meter.Display = [&b](const std::array<std::uint16_t, 256>&) {
    const auto output = testing::CalibratorEmulator::ParseSetting(b.calibrator.Setting);
    return Bench::DisplayOf(b.calibrator.Operating && output ? output->Value * 400000.0 + 854.0 : 0.0);
  };
  b.StartStepCode(4);
}

const std::vector<PageRequest>& PageRequests() {
  static const std::vector<PageRequest> requests = {
      {"RatioOffsetAfterCancel", OpenRatioAfterCancel,
       [](Bench& b) { b.program.ratioCalibration().cmdOffset.UserClick(); }, 4},
      {"RtdDesiredReading", OpenRtdCurrentSource,
       [](Bench& b) { b.program.rtdCurrentSource().txtISDesired.UserType(forms::TextBox::KeyEnter); }, 4},
      {"RtdDone", OpenRtdCurrentSource, [](Bench& b) { b.program.rtdCurrentSource().cmdISDone.UserClick(); }, 4},
      {"RatioDoneAfterCancel", OpenRatioAfterCancel,
       [](Bench& b) { b.program.ratioCalibration().cmdRatioDone.UserClick(); }, 4},
      {"InitNvm",
       [](Bench& b) {
         b.ConnectEmulated(0x0001);
         b.StartStepCode(NvmInitPage::StepCode);
       },
       [](Bench& b) { b.program.nvmInit().cmdInitStartRetry.UserClick(); }, 4},
      {"RangeTrial", OpenRange,
       [](Bench& b) {
         auto& range = b.program.rangeCalibration();
         b.ClickWhenOffered(range.cmdAccept);
         range.cmdReady.UserClick();
       },
       4},
  };
  return requests;
}

// What the operator saw when taking the way off, and what followed.
struct Leaving {
  bool taken = false;        // the way off was offered and clicked
  bool quit = false;         // the program ended
  std::size_t wordsMark = 0;  // meter commands up to the way off, or to the end of the write sequence it found running
  int chosenButton = -1;
};

bool IsWordWrite(const std::string& command) { return !command.empty() && command[0] == 'W'; }
// Quit puts the SCALE words (5..3) back on its way out.
bool IsScaleWrite(const std::string& command) { return command.size() >= 4 && command.substr(0, 4) == "W305"; }

class LeavingPageSweep : public ::testing::TestWithParam<std::tuple<int, WayOff>> {
 protected:
  const PageRequest& request() const { return PageRequests()[static_cast<std::size_t>(std::get<0>(GetParam()))]; }
  WayOff way() const { return std::get<1>(GetParam()); }

  int countPasses() {
    Bench b;
    request().open(b);
    const int before = b.platform.EventPasses();
    request().request(b);
    return b.platform.EventPasses() - before;
  }

  void takeWayOff(Bench& b, Leaving& leaving) {
    auto& link = b.program.meter();
    leaving.wordsMark = b.meter.Commands().size();
    if (link.WriteSequenceRunning()) {
      // The words of a sequence already begun are completed: the meter is never left with half of them.
      auto ended = link.WriteSequenceEnded;
      link.WriteSequenceEnded = [&b, &leaving, ended] {
        leaving.wordsMark = b.meter.Commands().size();
        if (ended) ended();
      };
    }
    switch (way()) {
      case WayOff::ProcedureButton:
        leaving.chosenButton = b.ButtonOf(NvmInitPage::StepCode);
        leaving.taken = b.main.cmdCalib(leaving.chosenButton).UserClick();
        break;
      case WayOff::Tab:
        b.main.tabCalib.UserSelectTab(request().tabAway);
        leaving.taken = b.main.tabCalib.Tab() == request().tabAway;
        break;
      case WayOff::Setup:
        leaving.taken = b.main.cmdSetup.UserClick();
        break;
      case WayOff::Quit:
        leaving.taken = true;
        b.main.cmdQuit.UserClick();
        break;
    }
  }

  void leaveInPass(int pass) {
    SCOPED_TRACE(std::string(request().name) + " " + NameOf(way()) + " in pass " + std::to_string(pass));
    Bench b;
    request().open(b);
    Leaving leaving;
    b.platform.AtEventPass(pass, [&] { takeWayOff(b, leaving); });
    try {
      request().request(b);
    } catch (const ProgramEnded&) {
      leaving.quit = true;
    }
    if (!leaving.taken) return;  // locked: the request ran on as it would have

    EXPECT_FALSE(b.OutputOn()) << "the output is live after the way off";
    std::string lastOutput;
    for (const auto& c : b.calibrator.Commands) {
      if (c.starts_with("OUT ")) lastOutput = c;
    }
    EXPECT_TRUE(lastOutput.empty() || lastOutput.find("STBY") != std::string::npos) << lastOutput;

    const auto commands = b.meter.Commands();
    for (std::size_t i = leaving.wordsMark; i < commands.size(); ++i) {
      const bool allowed = leaving.quit && IsScaleWrite(commands[i]);
      EXPECT_FALSE(IsWordWrite(commands[i]) && !allowed) << "written after the way off: " << commands[i];
    }
    if (leaving.quit) return;

    EXPECT_TRUE(b.main.lblFlag.Caption() != "SAFE" || !b.OutputOn()) << b.main.lblOutput.Caption();
    // Both instruments obey and answer: the way off's standby is confirmed, so the operator sees SAFE (or no output
    // at all, when the request had not yet set one) and is not told to switch the output off by hand.
    const std::string flag = b.main.lblFlag.Caption();
    EXPECT_TRUE(flag == "SAFE" || flag.empty()) << flag << " " << b.main.lblOutput.Caption();
    for (const auto& box : b.platform.MessageBoxes) EXPECT_NE(box.Title, "Calibrator Output") << box.Text;
    switch (way()) {
      case WayOff::ProcedureButton:
        EXPECT_EQ(b.main.CurrentButton, leaving.chosenButton);
        EXPECT_TRUE(b.main.fraCalib(NvmInitPage::CalibPage).Visible());
        break;
      case WayOff::Tab:
        EXPECT_EQ(b.main.tabCalib.Tab(), request().tabAway);
        EXPECT_TRUE(b.main.fraCalib(EmptyPage).Visible());
        EXPECT_TRUE(b.main.ProcButtonsEnabled);
        break;
      case WayOff::Setup:
        EXPECT_TRUE(b.main.fraCalib(SetupPage).Visible());
        break;
      case WayOff::Quit:
        FAIL() << "Quit did not end the program";
    }
  }
};

TEST_P(LeavingPageSweep, EveryWaitOfTheRequest) {
  const int passes = countPasses();
  ASSERT_GT(passes, 0);
  const int stride = std::max(1, passes / LeavePasses);
  for (int pass = 1; pass <= passes; pass += stride) leaveInPass(pass);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LeavingPageSweep,
    ::testing::Combine(::testing::Range(0, static_cast<int>(PageRequests().size())),
                       ::testing::Values(WayOff::ProcedureButton, WayOff::Tab, WayOff::Setup, WayOff::Quit)),
    [](const ::testing::TestParamInfo<LeavingPageSweep::ParamType>& info) {
      return std::string(PageRequests()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
             NameOf(std::get<1>(info.param));
    });

}  // namespace
}  // namespace tarvix
