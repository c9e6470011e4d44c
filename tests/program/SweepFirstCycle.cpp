#include "tests/procedures/FirstCyclePageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"

namespace tarvix {
namespace {

// A DC board's five points, +200 mV to -200 mV, and the meter put back.
class FirstCycleRun : public SweepBench<FirstCyclePageFixture> {
 public:
  void Start() override { StartEmulatedDC(); }
  void Run() override { page.cmdFCReady.UserClick(); }
  forms::CommandButton* PageCancel() override { return &page.cmdFCCancel; }
  // A run in which the calibrator stopped answering offers Retry; then the calibrator answers again.
  void OfferRetry() {
    Start();
    calibrator.Silent = true;
    Run();
    calibrator.Silent = false;
    EXPECT_EQ(page.cmdFCReady.Caption(), "Retry");
  }
};

INSTANTIATE_TEST_SUITE_P(FirstCycle, OutputPanelSweepTest,
                         ::testing::ValuesIn(SweepCasesOf<FirstCycleRun>("FirstCycle")), SweepCaseName);

INSTANTIATE_TEST_SUITE_P(FirstCycle, LeavingPageSweep,
                         ::testing::ValuesIn(LeavingCasesOf<FirstCycleRun>("FirstCycle", true)),
                         LeavingCaseName);

INSTANTIATE_TEST_SUITE_P(FirstCycle, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<FirstCycleRun>(
                             "FirstCycleRetry", &FirstCycleRun::OfferRetry,
                             {WayOff::ProcedureButton, WayOff::Tab, WayOff::Setup, WayOff::PageDone})),
                         OutputUnknownCaseName);

}  // namespace
}  // namespace tarvix
