#include "procedures/QuasiDiodePage.h"
#include "procedures/RatioCalibrationPage.h"
#include "procedures/RtdCurrentSourcePage.h"
#include "tests/procedures/PageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"
#include "tests/program/UnconfirmedWordTable.h"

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

// The quasi-diode page of a TC board whose reading follows its words: 1 per 100 of the gain word below 26000, 0.005
// per step of the offset (the page assumes 0.003711). The meter drops out around the run's first gain step (step 30)
// or offset step (step 31), for longer than a reading is waited for: at the step's write (the word is lost), or at the
// reading after it (the meter took the word). The meter back, the operator ends the run with Cancel or Accept, or
// clicks the step's button again.
class QuasiDiodeDropOut : public SweepBench<PageFixture, TwiceRunPage> {
 public:
  enum class Then { Cancel, Accept, StepAgain };
  QuasiDiodeDropOut(int stepCode, bool taken, Then then) : stepCode_(stepCode), taken_(taken), then_(then) {}
  QuasiDiodePage& page = program.quasiDiode();
  void SetUpMeter() override {
    meter.SetWord(45, 0x6000);
    meter.SetWord(44, 0x0010);
    meter.Display = [](const std::array<std::uint16_t, 256>& words) {
      const double r = (words[45] - 26000.0) / 100.0 - static_cast<std::int16_t>(words[44]) * 0.005 + 0.5;
      return text::FormatPattern(r, "0.0");
    };
  }
  void Start() override {
    ConnectEmulated(0x0031);  // TC
    StartStepCode(stepCode_);
  }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    meter.DropsOutAt = [write = WriteOfWordAt(address()), taken = taken_, written = false](std::string_view c) mutable {
      if (!taken) return write(c);
      written = written || write(c);
      return written && c == "B1";
    };
    meter.DropOutMs = 40000;
    ClickWhenOffered(step());
    When([this] { return meter.BackFromDropOut(platform.Now()) && step().Enabled(); },
         [this, runAgain] {
           if (then_ == Then::StepAgain) return runAgain();
           page.cmdQDStop(then_ == Then::Accept ? 0 : 1).UserClick();
         });
    page.cmdQDReady.UserClick();
    if (then_ != Then::StepAgain) runAgain();
  }
  // Ready where the page offers it; two steps, then Accept, each once a reading taken with the last word is on
  // display.
  void Run() override {
    const std::size_t written = WordWrites(address()).size();
    for (std::size_t k = 0; k < 3; ++k) {
      forms::CommandButton& button = k < 2 ? step() : page.cmdQDStop(0);
      When([this, &button, written, k] { return WordWrites(address()).size() == written + k && button.Enabled(); },
           [&button] { button.UserClick(); });
    }
    page.cmdQDReady.UserClick();
  }

 private:
  bool gainRun() const { return stepCode_ == QuasiDiodePage::GainStepCode; }
  int address() const { return gainRun() ? 45 : 44; }
  forms::CommandButton& step() { return gainRun() ? page.cmdQDGain : page.cmdQDOffset; }
  int stepCode_;
  bool taken_;
  Then then_;
};

UnconfirmedWordCase QuasiDiodeDropOutCase(const char* name, int stepCode, bool taken, QuasiDiodeDropOut::Then then) {
  return {name, [stepCode, taken, then] { return std::make_unique<QuasiDiodeDropOut>(stepCode, taken, then); }};
}

INSTANTIATE_TEST_SUITE_P(Ratio, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<RatioRun>("Ratio")),
                         SweepCaseName);
INSTANTIATE_TEST_SUITE_P(Rtd, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<RtdRun>("Rtd")), SweepCaseName);
INSTANTIATE_TEST_SUITE_P(QuasiDiode, OutputPanelSweepTest,
                         ::testing::ValuesIn(SweepCasesOf<QuasiDiodeRun>("QuasiDiode")), SweepCaseName);

INSTANTIATE_TEST_SUITE_P(QuasiDiode, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<QuasiDiodeRun>("QuasiDiode")),
                         LeavingCaseName);
constexpr int kGainStep = QuasiDiodePage::GainStepCode;
constexpr int kOffsetStep = QuasiDiodePage::OffsetStepCode;
using QDThen = QuasiDiodeDropOut::Then;
INSTANTIATE_TEST_SUITE_P(
    QuasiDiode, UnconfirmedWordTable,
    ::testing::Values(QuasiDiodeDropOutCase("QuasiDiodeGainThenCancel", kGainStep, false, QDThen::Cancel),
                      QuasiDiodeDropOutCase("QuasiDiodeGainThenAccept", kGainStep, false, QDThen::Accept),
                      QuasiDiodeDropOutCase("QuasiDiodeGainThenGain", kGainStep, false, QDThen::StepAgain),
                      QuasiDiodeDropOutCase("QuasiDiodeGainTakenThenGain", kGainStep, true, QDThen::StepAgain),
                      QuasiDiodeDropOutCase("QuasiDiodeOffsetThenCancel", kOffsetStep, false, QDThen::Cancel),
                      QuasiDiodeDropOutCase("QuasiDiodeOffsetThenOffset", kOffsetStep, false, QDThen::StepAgain),
                      QuasiDiodeDropOutCase("QuasiDiodeOffsetTakenThenOffset", kOffsetStep, true, QDThen::StepAgain)),
    UnconfirmedWordCaseName);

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
