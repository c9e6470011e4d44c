#include "tests/procedures/RangePageFixture.h"
#include "tests/program/OutputPanelSweep.h"

namespace tarvix {
namespace {

// DC "2 V", a turnover step: both polarities, accepted once live.
class RangeStep : public SweepBench<RangePageFixture> {
 public:
  void Start() override {
    ConnectEmulated(0x0001);
    FollowCalibrator(0x20, 2.0, 33000);
    StartStep(4);
  }
  void Run() override {
    ClickWhenOffered(page.cmdAccept);
    ClickLater(page.cmdStopReset, kPatienceMs);
    page.cmdReady.UserClick();
  }
};

INSTANTIATE_TEST_SUITE_P(RangeStep, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<RangeStep>("RangeStep")),
                         SweepCaseName);

}  // namespace
}  // namespace tarvix
