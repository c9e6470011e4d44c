#include "tests/memtools/SendFilePageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"

namespace tarvix {
namespace {

// A data file for the 2 V range sent, then its test: the input applied, OK once the reading is live.
class SendFileRun : public SweepBench<SendFilePageFixture> {
 public:
  void Start() override {
    OfferSend();
    page.cmdSendFile.UserClick();
  }
  // The page offering the file; the calibrator's last standby was never confirmed.
  void OfferSendUnconfirmed() {
    OfferSend();
    LeaveOutputUnconfirmed(*this);
  }
  void Run() override {
    KeepClicking(page.cmdSFSkipOK, [this] { return page.cmdSFSkipOK.Caption() == "OK"; });
    page.cmdSendFile.UserClick();
  }

 private:
  void OfferSend() {
    WriteFile(InDirectory("kpz1.dpm"), Image("01", "61", "ABCDEF01") + "0123\r\n");
    ConnectEmulated(0x0001);
    meter.DisplayText = " 1.9987";
    StartSendFile();
  }
};

INSTANTIATE_TEST_SUITE_P(SendFile, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<SendFileRun>("SendFile")),
                         SweepCaseName);

INSTANTIATE_TEST_SUITE_P(SendFile, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<SendFileRun>("SendFile")),
                         LeavingCaseName);

INSTANTIATE_TEST_SUITE_P(SendFile, LeavingWithOutputUnknown,
                         ::testing::ValuesIn(OutputUnknownCasesOf<SendFileRun>("SendFileOffered",
                                                                                 &SendFileRun::OfferSendUnconfirmed)),
                         OutputUnknownCaseName);

}  // namespace
}  // namespace tarvix
