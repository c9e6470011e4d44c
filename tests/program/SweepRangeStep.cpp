#include "tests/procedures/RangePageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"
#include "tests/program/UnconfirmedWordTable.h"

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

// DC "200 mV" on a meter that reads 200 counts further from zero than the ratio arithmetic assumes: each trial's
// word is a little off and the next one corrects it. The meter drops out as the first trial writes its word, for
// longer than a reading is waited for; the trial ends with no reading. The meter back, the operator ends the series
// with Reset, or accepts the row (the step stays on its page for another pass), or asks for another trial. Or the
// operator accepts the row while the meter is still silent: the word written again at Accept is lost as well.
class RangeStepDropOut : public SweepBench<RangePageFixture, TwiceRunPage> {
 public:
  enum class Then { Reset, Accept, Repeat, AcceptWhileSilent };
  explicit RangeStepDropOut(Then then) : then_(then) {}
  void Start() override {
    ConnectEmulated(0x0001);
    meter.Display = [this](const std::array<std::uint16_t, 256>& words) {
      const auto output = testing::CalibratorEmulator::ParseSetting(calibrator.Setting);
      const double input = calibrator.Operating && output ? output->Value : 0.0;
      const double counts = input / 0.2 * 80000.0 * (words[0x1F] + RatioWordOffset) / (5000.0 + RatioWordOffset);
      return DisplayOf(text::RoundHalfEven(counts + (input > 0 ? 200 : input < 0 ? -200 : 0)));
    };
    StartStep(14);
  }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    meter.DropsOutAt = WriteOfWordAt(0x1F);
    meter.DropOutMs = 40000;
    if (then_ == Then::AcceptWhileSilent) {
      When([this] { return page.cmdAccept.Enabled() && !meter.BackFromDropOut(platform.Now()); },
           [this] { page.cmdAccept.UserClick(); });
      page.cmdReady.UserClick();
      ASSERT_FALSE(meter.BackFromDropOut(platform.Now())) << "the pass was not accepted while the meter was silent";
      platform.RunFor(meter.DropOutMs);
      return runAgain();
    }
    When([this] { return page.cmdRepeat.Enabled() && meter.BackFromDropOut(platform.Now()); },
         [this, runAgain] {
           if (then_ == Then::Repeat) return runAgain();
           (then_ == Then::Reset ? page.cmdStopReset : page.cmdAccept).UserClick();
         });
    page.cmdReady.UserClick();
    if (then_ != Then::Repeat) runAgain();
  }
  // Ready, or Repeat where the page offers it; a second trial, accepted.
  void Run() override {
    const int trials = grid.Rows() - 1;
    WhenLive(trials + 1, [this] { page.cmdRepeat.UserClick(); });
    WhenLive(trials + 2, [this] { page.cmdAccept.UserClick(); });
    if (!page.cmdRepeat.UserClick()) page.cmdReady.UserClick();
  }

 private:
  Then then_;
};

using RangeThen = RangeStepDropOut::Then;
constexpr auto RangeRow = UnconfirmedWordCaseOf<RangeStepDropOut, RangeThen>;
INSTANTIATE_TEST_SUITE_P(RangeStep, UnconfirmedWordTable,
                         ::testing::Values(RangeRow("RangeTrialThenReset", RangeThen::Reset),
                                           RangeRow("RangeTrialThenAccept", RangeThen::Accept),
                                           RangeRow("RangeTrialThenRepeat", RangeThen::Repeat),
                                           RangeRow("RangeTrialThenAcceptWhileSilent", RangeThen::AcceptWhileSilent)),
                         UnconfirmedWordCaseName);

}  // namespace
}  // namespace tarvix
