#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/procedures/FirstCyclePageFixture.h"

namespace tarvix {
namespace {

// A first-cycle run clears the meter's correction word for the collection and puts the earlier correction back on
// every ending but a new M and B. Each row: in the first run the meter misses a write around that word (it answers
// nothing and stores nothing); once it answers again, the operator clicks Retry, as the notice offers, and cancels
// that run. The meter then holds its earlier correction, and the first run's notice said whether it was put back.
struct EarlierCorrectionCase {
  const char* name;
  std::function<void(FirstCyclePageFixture&)> arrange;  // the fault, before the first run
  const char* notice;                                   // after the first run
  bool backAfterFirstRun;  // the first run itself ends with the earlier correction in the meter
  std::function<void(FirstCyclePageFixture&)> recover;  // the meter answers again
};

void PrintTo(const EarlierCorrectionCase& c, std::ostream* os) { *os << c.name; }

class EarlierCorrectionTable : public FirstCyclePageFixture,
                               public ::testing::WithParamInterface<EarlierCorrectionCase> {};

// The operator cancels the run once the first point's averages show.
void CancelInTheCollection(FirstCyclePageFixture& f) {
  f.When([&f] { return !f.averages.TextMatrix(1, 1).empty(); }, [&f] { EXPECT_TRUE(f.page.cmdFCCancel.UserClick()); });
}

TEST_P(EarlierCorrectionTable, TheMeterKeepsItsEarlierCorrection) {
  const EarlierCorrectionCase& c = GetParam();
  StartEmulatedDC();
  c.arrange(*this);
  Run();
  EXPECT_EQ(Status(), c.notice);
  EXPECT_EQ(StatusBox(), colours::Red);
  EXPECT_EQ(page.cmdFCReady.Caption(), "Retry");
  if (c.backAfterFirstRun) {
    EXPECT_EQ(meter.Word(FirstCycle::CorrectionWord), OldCorrection);
  }

  c.recover(*this);
  CancelInTheCollection(*this);
  Run();
  EXPECT_EQ(Status(), kAbortedText);
  EXPECT_EQ(meter.Word(FirstCycle::CorrectionWord), OldCorrection);
  ExpectMeterRestored();
}

constexpr std::int64_t kLongDropOutMs = 40000;

// The meter drops out at `command` for `ms`.
void DropOutAt(FirstCyclePageFixture& f, std::string command, std::int64_t ms) {
  f.meter.DropsOutAt = [command](std::string_view sent) { return sent == command; };
  f.meter.DropOutMs = ms;
}

void DropOutEnds(FirstCyclePageFixture& f) {
  ASSERT_TRUE(f.meter.DroppedOut());
  f.platform.RunFor(f.meter.DropOutMs);
  ASSERT_TRUE(f.meter.BackFromDropOut(f.platform.Now()));
}

// A cancelled run whose put-back of the earlier correction the meter misses.
std::function<void(FirstCyclePageFixture&)> PutBackMissedFor(std::int64_t ms) {
  return [ms](FirstCyclePageFixture& f) {
    DropOutAt(f, "W1330600Z", ms);
    CancelInTheCollection(f);
  };
}

const std::string kNewMAndB = "W1330306";

INSTANTIATE_TEST_SUITE_P(
    FirstCycle, EarlierCorrectionTable,
    ::testing::Values(
        EarlierCorrectionCase{"PutBackMissedFor5ms", PutBackMissedFor(5), kAbortedText, true, DropOutEnds},
        EarlierCorrectionCase{"PutBackMissedFor40s", PutBackMissedFor(kLongDropOutMs), kNothingBackText, false,
                              DropOutEnds},
        EarlierCorrectionCase{"MAndBWriteMissedFor40s",
                              [](FirstCyclePageFixture& f) { DropOutAt(f, kNewMAndB, kLongDropOutMs); },
                              kCorrectionNotBackText, false, DropOutEnds},
        // The meter takes the new M and B, then misses their read-back and the put-back that follows.
        EarlierCorrectionCase{"MAndBTakenReadBackMissedFor40s",
                              [](FirstCyclePageFixture& f) {
                                f.meter.DropsOutAt = [written = false](std::string_view sent) mutable {
                                  written = written || sent == kNewMAndB;
                                  return written && sent == "X133Z";
                                };
                                f.meter.DropOutMs = kLongDropOutMs;
                              },
                              kCorrectionNotBackText, false, DropOutEnds},
        // The meter hangs after the last point, streaming, and is power-cycled as the notice asks.
        EarlierCorrectionCase{"SilentAfterTheLastPointPowerCycled",
                              [](FirstCyclePageFixture& f) {
                                const auto show = f.fc.StepAveraged;
                                f.fc.StepAveraged = [&f, show](int step) {
                                  show(step);
                                  if (step == f.fc.FCStepCount) f.meter.Silent = true;
                                };
                              },
                              kNothingBackText, false,
                              [](FirstCyclePageFixture& f) { f.meter.PowerCycle(); }}),
    [](const ::testing::TestParamInfo<EarlierCorrectionCase>& info) { return std::string(info.param.name); });

// The kept correction stands only while nothing else has given word 0x33 a value: once a memory tool wrote the word,
// or the program connected again (perhaps to another meter), the meter's own word is the earlier correction, and a
// cancelled run leaves it there.
struct OtherValueCase {
  const char* name;
  std::function<void(FirstCyclePageFixture&)> change;  // once the meter answers again
  std::uint16_t word;                                  // in the meter afterwards
};

void PrintTo(const OtherValueCase& c, std::ostream* os) { *os << c.name; }

class KeptCorrectionGivesWay : public FirstCyclePageFixture, public ::testing::WithParamInterface<OtherValueCase> {};

TEST_P(KeptCorrectionGivesWay, ToAWordGivenSince) {
  const OtherValueCase& c = GetParam();
  StartEmulatedDC();
  PutBackMissedFor(kLongDropOutMs)(*this);
  Run();
  ASSERT_EQ(Status(), kNothingBackText);
  DropOutEnds(*this);
  c.change(*this);
  if (!main.fraCalib(FirstCycleCorrectionPage::CalibPage).Visible()) StartFirstCycle();
  CancelInTheCollection(*this);
  Run();
  EXPECT_EQ(Status(), kAbortedText);
  EXPECT_EQ(meter.Word(FirstCycle::CorrectionWord), c.word);
}

INSTANTIATE_TEST_SUITE_P(
    FirstCycle, KeptCorrectionGivesWay,
    ::testing::Values(OtherValueCase{"WrittenByAMemoryTool",
                                     [](FirstCyclePageFixture& f) {
                                       f.program.meter().WriteNvmWords(FirstCycle::CorrectionWord, "0123", "");
                                     },
                                     0x0123},
                      OtherValueCase{"AnotherMeterConnected",
                                     [](FirstCyclePageFixture& f) {
                                       f.meter.SetWord(FirstCycle::CorrectionWord, 0x0111);
                                       // A connection is made again once the meter's port was changed.
                                       ASSERT_TRUE(f.main.cmdSetup.UserClick());
                                       ASSERT_TRUE(f.main.optDPM_CAL.UserClick());
                                       ASSERT_TRUE(f.main.optDPM_COM1.UserClick());
                                       ASSERT_TRUE(f.main.cmdEstablish.UserClick());
                                       ASSERT_TRUE(f.main.CommsEstablished);
                                     },
                                     0x0111}),
    [](const ::testing::TestParamInfo<OtherValueCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvix
