#include <gtest/gtest.h>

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
#include "tests/program/LeavingPageSweep.h"
#include "tests/support/ConnectedProgram.h"

namespace tarvix {
namespace {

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
  // Counts as the meter shows them, with three decimals: 80854 is "80.854".
  static std::string DisplayOf(double counts) { return text::FormatPattern(counts / 1000.0, "0.000"); }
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
  std::function<forms::CommandButton*(Bench&)> cancel = nullptr;  // the page's own Cancel, where it has one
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

// The Init NVM page offering Start.
void OpenInitNvm(Bench& b) {
  b.ConnectEmulated(0x0001);
  b.StartStepCode(NvmInitPage::StepCode);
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
       [](Bench& b) { b.program.ratioCalibration().cmdOffset.UserClick(); }},
      {"RtdDesiredReading", OpenRtdCurrentSource,
       [](Bench& b) { b.program.rtdCurrentSource().txtISDesired.UserType(forms::TextBox::KeyEnter); }},
      {"RtdDone", OpenRtdCurrentSource, [](Bench& b) { b.program.rtdCurrentSource().cmdISDone.UserClick(); }},
      {"RatioDoneAfterCancel", OpenRatioAfterCancel,
       [](Bench& b) { b.program.ratioCalibration().cmdRatioDone.UserClick(); }},
      {"InitNvm", OpenInitNvm, [](Bench& b) { b.program.nvmInit().cmdInitStartRetry.UserClick(); },
       [](Bench& b) { return &b.program.nvmInit().cmdInitCancel; }},
      {"RangeTrial", OpenRange,
       [](Bench& b) {
         auto& range = b.program.rangeCalibration();
         b.ClickWhenOffered(range.cmdAccept);
         range.cmdReady.UserClick();
       },
       [](Bench& b) { return &b.program.rangeCalibration().cmdStopReset; }},
  };
  return requests;
}

// A row of the table above as a procedure of the sweep.
class PageRequestRun : public SweptProcedure {
 public:
  explicit PageRequestRun(const PageRequest& request) : request_(request) {}
  testing::ProgramWithInstruments& Instruments() override { return bench_; }
  void Start() override { request_.open(bench_); }
  void Run() override { request_.request(bench_); }
  forms::CommandButton* PageCancel() override { return request_.cancel(bench_); }

 private:
  const PageRequest& request_;
  Bench bench_;
};

std::vector<LeavingCase> LeavingCases() {
  std::vector<LeavingCase> cases;
  for (const auto& request : PageRequests()) {
    const auto rows = LeavingCasesOf(
        request.name, [&request] { return std::make_unique<PageRequestRun>(request); }, request.cancel != nullptr);
    cases.insert(cases.end(), rows.begin(), rows.end());
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, LeavingPageSweep, ::testing::ValuesIn(LeavingCases()), LeavingCaseName);

// Start offered, the calibrator's last standby never confirmed: a Start inside the way off's standby would write the
// whole memory.
std::vector<OutputUnknownCase> InitNvmStartCases() {
  static const PageRequest initNvm{"InitNvmStart", OpenInitNvm, nullptr};
  return OutputUnknownCasesOf("InitNvmStart", [] { return std::make_unique<PageRequestRun>(initNvm); });
}

INSTANTIATE_TEST_SUITE_P(Pages, LeavingWithOutputUnknown, ::testing::ValuesIn(InitNvmStartCases()),
                         OutputUnknownCaseName);

}  // namespace
}  // namespace tarvix
