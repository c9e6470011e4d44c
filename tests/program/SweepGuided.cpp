#include <cmath>

#include "tests/procedures/GuidedPageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"
#include "tests/program/UnconfirmedSetUpTable.h"
#include "tests/program/UnconfirmedWordTable.h"

namespace tarvix {
namespace {

// How long the operator watches a guided pass's reading before deciding.
constexpr std::int64_t kSettleMs = 3000;

// The AC3 zero adjust: the readings balanced; OK on each pass, Accept once offered; the page moves on by itself.
class ZeroAdjustRun : public SweepBench<GuidedPageFixture> {
 public:
  void Start() override {
    ConnectEmulated(AC3Board);
    Readings = {{"+10 mV", "4.000"}, {"-10 mV", "4.000"}};
    FollowCalibrator();
    StartStep(ZeroAdjustButton);
  }
  void Run() override {
    KeepClicking(zero.cmdZeroAdjAccept, [] { return true; }, kSettleMs);
    KeepClicking(zero.cmdZeroAdjOK, [this] { return !zero.cmdZeroAdjAccept.Enabled(); }, kSettleMs);
    QuitLater();
    zero.cmdZeroAdj.UserClick();
  }
};

// The AC3 negative gain trim: +200 mV, then -200 mV, each pass ended once its reading has settled. On an AC2 board
// the same button is the R13/R14 trim, which offers Done from the start.
class TrimRun : public SweepBench<GuidedPageFixture> {
 public:
  explicit TrimRun(std::int32_t board = AC3Board) : board_(board) {}
  static constexpr std::int32_t R13R14Board = AC2Board;
  void Start() override {
    ConnectEmulated(board_);
    Readings = {{"200 mV", "80.000"}, {"-200 mV", "80.000"}};
    FollowCalibrator();
    StartStep(TrimButton);
  }
  void Run() override {
    KeepClicking(trim.cmdTrimOK, [] { return true; }, kSettleMs);
    QuitLater();
    trim.cmdTrimStart.UserClick();
  }

 private:
  std::int32_t board_;
};

INSTANTIATE_TEST_SUITE_P(ZeroAdjust, OutputPanelSweepTest,
                         ::testing::ValuesIn(SweepCasesOf<ZeroAdjustRun>("ZeroAdjust")), SweepCaseName);
INSTANTIATE_TEST_SUITE_P(Trim, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<TrimRun>("Trim")),
                         SweepCaseName);

INSTANTIATE_TEST_SUITE_P(ZeroAdjust, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<ZeroAdjustRun>("ZeroAdjust")),
                         LeavingCaseName);
INSTANTIATE_TEST_SUITE_P(Trim, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<TrimRun>("Trim")),
                         LeavingCaseName);

INSTANTIATE_TEST_SUITE_P(ZeroAdjust, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<ZeroAdjustRun>("ZeroAdjust")),
                         OutputUnknownCaseName);
INSTANTIATE_TEST_SUITE_P(Trim, LeavingWithOutputUnknown, ::testing::ValuesIn(OutputUnknownCasesOf<TrimRun>("Trim")),
                         OutputUnknownCaseName);
INSTANTIATE_TEST_SUITE_P(R13R14Trim, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf(
                             "R13R14Trim", [] { return std::make_unique<TrimRun>(TrimRun::R13R14Board); },
                             {WayOff::PageDone})),
                         OutputUnknownCaseName);

// A guided page on a meter that shows the calibrator's input on the range its range code selects: 80000 counts at
// full scale, of 200 mV on code 80 and of 2 V on any other code; a negative input reads 0.125 % more. An earlier page
// left the meter on the 2 V range. In the first run the meter misses the range configuration the page's start writes
// and stays away through the passes that follow.
class GuidedSetUpDropOut : public SweepBench<GuidedPageFixture, TwiceStartedPage> {
 public:
  explicit GuidedSetUpDropOut(std::int32_t board) : board_(board) {}
  void SetUpMeter() override { meter.SetWord(0x10, 0x0081); }
  void Connect() override {
    ConnectEmulated(board_);
    meter.Display = [this](const std::array<std::uint16_t, 256>& words) {
      const auto output = testing::CalibratorEmulator::ParseSetting(calibrator.Setting);
      const double input = calibrator.Operating && output ? output->Value : 0.0;
      const double fullScale = (words[0x10] & 0xFF) == 0x80 ? 0.2 : 2.0;
      return DisplayOf(text::RoundHalfEven(std::abs(input) / fullScale * 80000.0 * (input < 0 ? 1.00125 : 1.0)));
    };
  }
  std::function<bool(std::string_view)> SetUpWrite() const override { return WriteOfWordAt(0x11); }

 private:
  std::int32_t board_;
};

// The AC3 zero adjust: its passes get no reading until the meter is back, then run on. From the first pass that
// shows a reading (on a fresh page, from Start) the operator clicks OK once each reading has settled and accepts at
// the measure pass after the third recommendation, by when both polarities were read again.
class ZeroAdjustSetUpDropOut : public GuidedSetUpDropOut {
 public:
  ZeroAdjustSetUpDropOut() : GuidedSetUpDropOut(AC3Board) {}
  void ShowPage() override { StartStep(ZeroAdjustButton); }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    When([this] { return meter.BackFromDropOut(platform.Now()) && zero.cmdZeroAdjOK.Enabled() && AReadingShown(); },
         runAgain);
    zero.cmdZeroAdj.UserClick();
  }
  void Run() override {
    Operate();
    zero.cmdZeroAdj.UserClick();  // Start; inside a balance already running, nothing
  }
  std::vector<std::string> Shown() override {
    return {recommended_.empty() ? "" : recommended_.back(), zero.lblZeroAdjRdg(0).Caption(),
            zero.lblZeroAdjRdg(1).Caption()};
  }

 private:
  static constexpr std::size_t kRecommendations = 3;
  bool AReadingShown() { return !zero.lblZeroAdjRdg(0).Caption().empty() || !zero.lblZeroAdjRdg(1).Caption().empty(); }
  void Operate() {
    When([this] { return zero.cmdZeroAdjOK.Enabled(); },
         [this] {
           platform.After(kSettleMs, [this] {
             if (!zero.cmdZeroAdjOK.Enabled()) return Operate();
             if (recommended_.size() >= kRecommendations && zero.cmdZeroAdjAccept.Enabled()) {
               zero.cmdZeroAdjAccept.UserClick();
               return;
             }
             // The passes after a drop-out need not begin where a fresh page's do: the polarity may differ.
             const std::string text = ZeroAdjText();
             const std::size_t at = text.find("Recommended reading:");
             if (at != std::string::npos) recommended_.push_back(text.substr(at));
             zero.cmdZeroAdjOK.UserClick();
             Operate();
           });
         });
  }
  std::vector<std::string> recommended_;
};

// The AC2 R13/R14 trim: both passes get no reading ("Resistor Error"); the meter back, the operator clicks Repeat,
// as the page offers, and OK once each reading has settled. Or the meter misses only the OPTIONS read the range
// configuration starts with, so that nothing of it is written, and answers from the first pass on: a reading then
// confirms nothing, since no set-up went out before it.
class TrimSetUpDropOut : public GuidedSetUpDropOut {
 public:
  enum class Lost { Configuration, OptionsRead };
  explicit TrimSetUpDropOut(Lost lost) : GuidedSetUpDropOut(AC2Board), lost_(lost) {}
  void ShowPage() override { StartStep(TrimButton); }
  std::function<bool(std::string_view)> SetUpWrite() const override {
    if (lost_ == Lost::Configuration) return GuidedSetUpDropOut::SetUpWrite();
    return [](std::string_view command) { return command.starts_with('G') && command.substr(2, 2) == "30"; };
  }
  std::int64_t DropOutMs() const override { return lost_ == Lost::Configuration ? LongDropOutMs : 5; }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    if (lost_ == Lost::OptionsRead) KeepClicking(trim.cmdTrimOK, [] { return true; }, kSettleMs);
    trim.cmdTrimStart.UserClick();
    if (lost_ == Lost::Configuration) {
      EXPECT_EQ(TrimText(), "Resistor Error");
    }
    while (!meter.BackFromDropOut(platform.Now())) platform.RunFor(1000);
    runAgain();
  }
  void Run() override {
    KeepClicking(trim.cmdTrimOK, [] { return true; }, kSettleMs);
    trim.cmdTrimStart.UserClick();
  }
  std::vector<std::string> Shown() override {
    return {trim.lblTrimRdg(0).Caption(), trim.lblTrimRdg(1).Caption(), TrimText()};
  }

 private:
  Lost lost_;
};

INSTANTIATE_TEST_SUITE_P(Guided, UnconfirmedSetUpTable,
                         ::testing::Values(UnconfirmedSetUpCaseOf<ZeroAdjustSetUpDropOut>("ZeroAdjustPassThenPass"),
                                           UnconfirmedSetUpCaseOf<TrimSetUpDropOut>(
                                               "TrimPassesThenRepeat", TrimSetUpDropOut::Lost::Configuration),
                                           UnconfirmedSetUpCaseOf<TrimSetUpDropOut>(
                                               "TrimOptionsReadThenRepeat", TrimSetUpDropOut::Lost::OptionsRead)),
                         UnconfirmedSetUpCaseName);

}  // namespace
}  // namespace tarvix
