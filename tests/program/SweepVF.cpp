#include "tests/procedures/VFPageFixture.h"
#include "tests/program/LeavingPageSweep.h"
#include "tests/program/OutputPanelSweep.h"
#include "tests/program/UnconfirmedWordTable.h"

namespace tarvix {
namespace {

// The 4-20 mA range of a VF meter: one run, then Done.
class VFRun : public SweepBench<VFPageFixture> {
 public:
  void Start() override {
    ConnectEmulatedVF();
    SetLimits("20", "30");
    SetCalWord(0, "000000100000");
    FollowCalibrator(0, 6253.125, -24962.5);
    StartStep(FirstRangeButton);
  }
  void Run() override {
    page.cmdVFRdyRpt.UserClick();
    page.cmdDone.UserClick();
  }
  // One run, Repeat and Done offered; the calibrator's last standby was never confirmed.
  void RunOnce() {
    Start();
    page.cmdVFRdyRpt.UserClick();
    LeaveOutputUnconfirmed(*this);
  }
};

INSTANTIATE_TEST_SUITE_P(VF, OutputPanelSweepTest, ::testing::ValuesIn(SweepCasesOf<VFRun>("VF")), SweepCaseName);

INSTANTIATE_TEST_SUITE_P(VF, LeavingPageSweep, ::testing::ValuesIn(LeavingCasesOf<VFRun>("VF")),
                         LeavingCaseName);

// Ready offered with the window; after a run only Done leaves the page.
std::vector<OutputUnknownCase> VFCases() {
  auto cases = OutputUnknownCasesOf<VFRun>("VFReady");
  const auto done = OutputUnknownCasesOf<VFRun>("VFRepeat", &VFRun::RunOnce, {WayOff::PageDone});
  cases.insert(cases.end(), done.begin(), done.end());
  return cases;
}

INSTANTIATE_TEST_SUITE_P(VF, LeavingWithOutputUnknown, ::testing::ValuesIn(VFCases()), OutputUnknownCaseName);

// The 4-20 mA range of a meter whose gain follows its gain field more steeply than the arithmetic assumes, so that
// every correction leaves something for the next one. The meter drops out as a correction's value is written, for
// longer than a reading is waited for: the trial ends with no reading, and the page offers Ready again. The meter
// back, the operator clicks Ready.
class VFDropOut : public SweepBench<VFPageFixture, TwiceRunPage> {
 public:
  // The value the meter does not take: the Ready run's first correction, or the one of a Repeat after it.
  enum class At { ReadyCorrection, RepeatCorrection };
  explicit VFDropOut(At at) : at_(at) {}
  void SetUpMeter() override { SetCalWord(0, "000000100000"); }
  void Start() override {
    ConnectEmulatedVF();
    SetLimits("0", "0");
    FollowCalibrator(0, 6253.125, -24962.5, 2.0);
    StartStep(FirstRangeButton);
  }
  void RunWithDropOut(const std::function<void()>& runAgain) override {
    if (at_ == At::RepeatCorrection) page.cmdVFRdyRpt.UserClick();
    meter.DropsOutAt = WriteOfWordAt(0xC3);
    meter.DropOutMs = kDropOutMs;
    page.cmdVFRdyRpt.UserClick();
    platform.RunFor(kDropOutMs);
    runAgain();
  }
  // Ready: a measurement and two corrections.
  void Run() override { page.cmdVFRdyRpt.UserClick(); }

 private:
  static constexpr std::int64_t kDropOutMs = 40000;
  At at_;
};

INSTANTIATE_TEST_SUITE_P(
    VF, UnconfirmedWordTable,
    ::testing::Values(UnconfirmedWordCaseOf<VFDropOut>("VFReadyThenReady", VFDropOut::At::ReadyCorrection),
                      UnconfirmedWordCaseOf<VFDropOut>("VFRepeatThenReady", VFDropOut::At::RepeatCorrection)),
    UnconfirmedWordCaseName);

}  // namespace
}  // namespace tarvix
