#include "procedures/QuasiDiodePage.h"
#include "procedures/RatioCalibrationPage.h"
#include "procedures/RtdCurrentSourcePage.h"
#include "tests/procedures/PageFixture.h"
#include "tests/program/LeavingPageSweep.h"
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
  // After Cancel (the window offered again) an offset trial the meter gave no reading for: it ends in red with its
  // excitation left on.
  void EndTrialInRed() {
    Start();
    page.cmdRatioCancel.UserClick();
    meter.Silent = true;
    page.cmdOffset.UserClick();
    meter.Silent = false;
    EXPECT_TRUE(calibrator.Operating);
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

// The quasi-diode gain step of a TC board, stopped once its live display has shown a reading for a while.
class QuasiDiodeRun : public SweepBench<PageFixture> {
 public:
  QuasiDiodePage& page = program.quasiDiode();
  void Start() override {
    ConnectEmulated(0x0031);  // TC
    StartStepCode(QuasiDiodePage::GainStepCode);
  }
  void Run() override {
    KeepClicking(page.cmdQDStop(0), [] { return true; }, 5000);
    QuitLater();
    page.cmdQDReady.UserClick();
  }
};

INSTANTIATE_TEST_SUITE_P(Ratio, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<RatioRun>("Ratio")),
                         SweepCaseName);
INSTANTIATE_TEST_SUITE_P(Rtd, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<RtdRun>("Rtd")), SweepCaseName);
INSTANTIATE_TEST_SUITE_P(QuasiDiode, OutputPanelSweepTest,
                         ::testing::ValuesIn(SweepCasesOf<QuasiDiodeRun>("QuasiDiode")), SweepCaseName);

INSTANTIATE_TEST_SUITE_P(QuasiDiode, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<QuasiDiodeRun>("QuasiDiode")),
                         LeavingCaseName);

INSTANTIATE_TEST_SUITE_P(Ratio, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<RatioRun>("RatioRed", &RatioRun::EndTrialInRed)),
                         OutputUnknownCaseName);
// The page applies its simulated resistor when it opens and leaves it on, the window offered.
INSTANTIATE_TEST_SUITE_P(Rtd, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<RtdRun>("RtdApplied", &RtdRun::Start)),
                         OutputUnknownCaseName);
INSTANTIATE_TEST_SUITE_P(QuasiDiode, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<QuasiDiodeRun>("QuasiDiodeReady")),
                         OutputUnknownCaseName);

}  // namespace
}  // namespace tarvix
