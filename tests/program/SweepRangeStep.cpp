#include "tests/procedures/RangePageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"

namespace tarvix {
namespace {

// DC "2 V", a turnover step: both polarities, accepted once live.
class RangeStep : public SweepBench<RangePageFixture> {
 public:
  explicit RangeStep(bool automatic = true) : automatic_(automatic) {}
  void Start() override {
    ConnectEmulated(0x0001, automatic_);
    FollowCalibrator(0x20, 2.0, 33000);
    StartStep(4);
  }
  void Run() override {
    ClickWhenOffered(page.cmdAccept);
    ClickLater(page.cmdStopReset, kPatienceMs);
    page.cmdReady.UserClick();
  }

 private:
  bool automatic_;
};

INSTANTIATE_TEST_SUITE_P(RangeStep, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<RangeStep>("RangeStep")),
                         SweepCaseName);

// Without a calibrator the operator is told to apply each input, and to remove it when the page is left.
INSTANTIATE_TEST_SUITE_P(RangeStepManual, LeavingPageSweep,
                         ::testing::ValuesIn(LeavingCasesOf("RangeStepManual",
                                                            [] { return std::make_unique<RangeStep>(false); })),
                         LeavingCaseName);

// Ready offered, the calibrator's last standby never confirmed; also Quit, or another procedure button, inside the
// way off's standby.
std::vector<OutputUnknownCase> RangeStepReadyCases() {
  auto cases = OutputUnknownCasesOf<RangeStep>("RangeStepReady");
  for (ThenInside then : {ThenInside::Quit, ThenInside::OtherButton}) {
    const auto more =
        OutputUnknownCasesOf<RangeStep>("RangeStepReady", nullptr, {WayOff::ProcedureButton, WayOff::Setup}, then);
    cases.insert(cases.end(), more.begin(), more.end());
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(RangeStep, LeavingWithOutputUnknown, ::testing::ValuesIn(RangeStepReadyCases()),
                         OutputUnknownCaseName);

}  // namespace
}  // namespace tarvix
