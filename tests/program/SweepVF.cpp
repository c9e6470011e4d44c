#include "tests/procedures/VFPageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"

namespace tarvix {
namespace {

// The 4-20 mA range of a VF meter: one run, then Done.
class VFRun : public SweepBench<VFPageFixture> {
 public:
  void Start() override {
    ConnectEmulatedVF();
    SetLimits("20", "30");
    SetCalWord(0, "000000100000");
    FollowCalibrator(0, 6253.125, -24962.5);
    StartStep(FirstRangeButton);
  }
  void Run() override {
    page.cmdVFRdyRpt.UserClick();
    page.cmdDone.UserClick();
  }
  // One run, Repeat and Done offered; the calibrator's last standby was never confirmed.
  void RunOnce() {
    Start();
    page.cmdVFRdyRpt.UserClick();
    LeaveOutputUnconfirmed(*this);
  }
};

INSTANTIATE_TEST_SUITE_P(VF, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<VFRun>("VF")), SweepCaseName);

INSTANTIATE_TEST_SUITE_P(VF, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<VFRun>("VF")),
                         LeavingCaseName);

// Ready offered with the window; after a run only Done leaves the page.
std::vector<OutputUnknownCase> VFCases() {
  auto cases = OutputUnknownCasesOf<VFRun>("VFReady");
  const auto done = OutputUnknownCasesOf<VFRun>("VFRepeat", &VFRun::RunOnce, {WayOff::PageDone});
  cases.insert(cases.end(), done.begin(), done.end());
  return cases;
}

INSTANTIATE_TEST_SUITE_P(VF, LeavingWithOutputUnknown, ::testing::ValuesIn(VFCases()), OutputUnknownCaseName);

}  // namespace
}  // namespace tarvix
