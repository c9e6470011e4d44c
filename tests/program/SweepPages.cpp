#include "procedures/RatioCalibrationPage.h"
#include "procedures/RtdCurrentSourcePage.h"
#include "tests/procedures/PageFixture.h"
#include "tests/program/OutputPanelSweep.h"

namespace tarvix {
namespace {

// The DC ratio page: one offset trial (+11 V, +5.5 V, +11 V), then Cancel.
class RatioRun : public SweepBench<PageFixture> {
 public:
  RatioCalibrationPage& page = program.ratioCalibration();
  void Start() override {
    ConnectEmulated(0x0001);
    StartStepCode(RatioCalibrationPage::StepCode);
  }
  void Run() override {
    page.cmdOffset.UserClick();
    page.cmdRatioCancel.UserClick();
  }
};

// The RTD current source of a Temp board (a DC board with range code 40): one press, Done once it is offered.
class RtdRun : public SweepBench<PageFixture> {
 public:
  RtdCurrentSourcePage& page = program.rtdCurrentSource();
  void Start() override {
    meter.SetWord(0x10, 0x0040);
    ConnectEmulated(0x0001);
    StartStepCode(RtdCurrentSourcePage::StepCode);
  }
  void Run() override {
    ClickLater(page.cmdISDone, 5000);
    page.cmdISCalib.UserClick();
  }
};

INSTANTIATE_TEST_SUITE_P(Ratio, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<RatioRun>("Ratio")),
                         SweepCaseName);
INSTANTIATE_TEST_SUITE_P(Rtd, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<RtdRun>("Rtd")), SweepCaseName);

}  // namespace
}  // namespace tarvix
