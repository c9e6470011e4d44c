#include "tests/memtools/VerifyPageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"
#include "tests/program/UnconfirmedSetUpTable.h"
#include "tests/program/UnconfirmedWordTable.h"

namespace tarvix {
namespace {

// The 660 V range of a DC board's verification: Ready, both polarities, Done.
class VerifyRun : public SweepBench<VerifyPageFixture> {
 public:
  void Start() override {
    ConnectEmulated(0x0001);
    StartVerify();
    page.chkTempFile.UserClick();
    page.cmdVfyRng(4).UserClick();
  }
  void Run() override {
    page.cmdVfyReady.UserClick();
    page.cmdVfyOK.UserClick();
    page.cmdVfyOK.UserClick();
    page.cmdVfyDone.UserClick();
  }
  forms::CommandButton* PageCancel() override { return &page.cmdVfyCancel; }
};

INSTANTIATE_TEST_SUITE_P(Verify, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<VerifyRun>("Verify")),
                         SweepCaseName);

INSTANTIATE_TEST_SUITE_P(Verify, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<VerifyRun>("Verify", true)),
                         LeavingCaseName);

INSTANTIATE_TEST_SUITE_P(Verify, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<VerifyRun>("VerifyReady")), OutputUnknownCaseName);

// The 2 V range of a DC board's verification, on a meter whose reading follows its SCALE and that an earlier page
// left at SCALE 4. In the first run the meter misses the start's SCALE and filter, and the Ready after it gets no
// reading; back, the operator clicks Ready again, as the page offers.
class VerifySetUpDropOut : public SweepBench<VerifyPageFixture, TwiceStartedPage> {
 public:
  void SetUpMeter() override { meter.SetWordsHex(5, MeterLink::ScaleWords(4)); }
  void Connect() override {
    ConnectEmulated(0x0001);
    FollowCalibrator(true);
  }
  void ShowPage() override {
    StartVerify();
    page.chkTempFile.UserClick();
    page.cmdVfyRng(1).UserClick();
  }
  std::function<bool(std::string_view)> SetUpWrite() const override { return WriteOfWordAt(5); }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    page.cmdVfyReady.UserClick();
    page.cmdVfyOK.UserClick();
    EXPECT_TRUE(Instruction().starts_with(MeterLink::SilentMeterText)) << Instruction();
    while (!meter.BackFromDropOut(platform.Now())) platform.RunFor(1000);
    runAgain();
  }
  void Run() override { TakeRange(true); }
  std::vector<std::string> Shown() override {
    std::vector<std::string> shown = Readings();
    shown.push_back(Contents(TempFile()));
    return shown;
  }
};

INSTANTIATE_TEST_SUITE_P(Verify, UnconfirmedSetUpTable,
                         ::testing::Values(UnconfirmedSetUpCaseOf<VerifySetUpDropOut>("VerifyReadyThenReady")),
                         UnconfirmedSetUpCaseName);

}  // namespace
}  // namespace tarvix
