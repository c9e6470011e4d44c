#include "tests/memtools/VerifyPageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"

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

}  // namespace
}  // namespace tarvix
