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
};

INSTANTIATE_TEST_SUITE_P(VF, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<VFRun>("VF")), SweepCaseName);

INSTANTIATE_TEST_SUITE_P(VF, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<VFRun>("VF")),
                         LeavingCaseName);

}  // namespace
}  // namespace tarvix
