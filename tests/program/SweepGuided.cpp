#include "tests/procedures/GuidedPageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"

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

}  // namespace
}  // namespace tarvix
