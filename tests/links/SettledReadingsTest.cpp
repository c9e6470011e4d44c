/*
 * Checks how RangeMeasurement settles a reading from repeated meter readings, and how it turns
 * readings into endpoints and derived columns. It also checks the live reading loop with its stop
 * flags. Time is virtual: platform.Now() and the emulator's timestamped frames show how long a
 * reading took and how far apart the readings were. The later tests cover what a silent meter, a
 * cancel, a display without digits and simulation each do to a reading.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/links/RangeFixture.h"

namespace tarvix {
namespace {

// Extends RangeFixture with a way to measure the time between readings.
class SettledReadingsTest : public RangeFixture {
 protected:
  // The gaps between the meter's reading commands.
  std::vector<std::int64_t> readingGaps() const {
    // Only the B1 frames count, so n readings give n-1 gaps; last = -1 marks that no reading has
    // been seen yet.
    std::vector<std::int64_t> gaps;
    std::int64_t last = -1;
    for (const auto& f : emulator.Frames()) {
      if (f.Command != "B1") continue;
      if (last >= 0) gaps.push_back(f.At - last);
      last = f.At;
    }
    return gaps;
  }
};

// One settling case: the display texts in the order shown, how many readings should be taken, and
// the settled text expected.
struct SettleCase {
  const char* name;
  std::vector<std::string> display;
  int readings;
  std::string settled;
};

// Trace of "first change sets the direction": 100→101 sets the direction as up. Then 101→100,
// 100→101 and 101→100 are reversals one, two and three, so five readings are taken and 100 is
// returned. Trace of "equal after a change": it settles once the last three readings are 103.
TEST_F(SettledReadingsTest, AReadingSettlesOnThreeEqualOrTheThirdReversalOrAfterTwenty) {
  std::vector<std::string> rising;
  // Twenty distinct values that only rise give no equal triple and no reversal, so only the limit
  // of twenty ends the reading, on 119.
  for (int i = 0; i < 20; ++i) rising.push_back(std::to_string(100 + i) + ".");
  const SettleCase cases[] = {
      {"three equal", {"100.", "100.", "100."}, 3, "100"},
      {"first change sets the direction", {"100.", "101.", "100.", "101.", "100."}, 5, "100"},
      {"equal after a change", {"100.", "105.", "103.", "103.", "103."}, 5, "103"},
      {"keeps rising", rising, 20, "119"},
      {"display with decimals", {"1.2345", "1.2345", "1.2345"}, 3, "12345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The command log builds up across cases, so the readings are counted as a difference.
    const int before = readingsTaken();
    for (const auto& t : c.display) emulator.ScriptNextReply(t + "\r");
    // After the scripted replies the emulator keeps showing the last text, so the reading can
    // settle on it.
    emulator.DisplayText = c.display.back();
    EXPECT_EQ(range.ReadSettledCounts(), c.settled);
    EXPECT_EQ(readingsTaken() - before, c.readings);
  }
}

// Four readings settle on the three equal 101s and leave three gaps, each at least 300 ms and
// under 400 ms.
TEST_F(SettledReadingsTest, ReadingsAreTakenAtLeast300MsApart) {
  scriptDisplay({"100.", "101.", "101.", "101."});
  range.ReadSettledCounts();
  const auto gaps = readingGaps();
  ASSERT_EQ(gaps.size(), 3u);
  for (auto gap : gaps) {
    EXPECT_GE(gap, 300);
    EXPECT_LT(gap, 400);
  }
}

// On a bipolar step a positive endpoint gets a '+'. Here turnover = (80010 + -79990)/2 = 10 and
// error = (80010 − -79990)/2 − 80000 = 0.
TEST_F(SettledReadingsTest, BipolarEndpointsCarryTheirSign) {
  range.SelectRange(4, 5);  // DC "2 V": bipolar
  scriptDisplay({"80010.", "80010.", "80010."});
  EXPECT_EQ(range.CaptureRangeEndpoint(0), "+80010");
  scriptDisplay({"-79990.", "-79990.", "-79990."});
  EXPECT_EQ(range.CaptureRangeEndpoint(1), "-79990");
  EXPECT_EQ(range.EndpointCounts, (std::array<std::int32_t, 2>{80010, -79990}));
  EXPECT_EQ(range.EndpointValues, (std::array<float, 2>{80010.0f, -79990.0f}));
  EXPECT_EQ(range.TurnoverCounts(), "10");
  EXPECT_EQ(range.ErrorCounts(), "0");

  range.SelectRange(3, 3);  // DC "REF (200 mV)": the same step, unipolar
  // StepBipolar is forced off, so the endpoint has no sign. The error then comes from endpoint 0
  // alone, although endpoint 1 has no reading: 80012 − 80000 = 12.
  range.StepBipolar = false;
  scriptDisplay({"80012.", "80012.", "80012."});
  EXPECT_EQ(range.CaptureRangeEndpoint(0), "80012");
  EXPECT_EQ(range.ErrorCounts(), "12");
}

// The halves round to even: 1.5→2, 0.5→0, 2.5→2 and -1.5→-2. Once one endpoint has no reading,
// both columns are empty.
TEST_F(SettledReadingsTest, DerivedColumnsRoundHalvesToEvenAndNeedTheirReadings) {
  range.StepBipolar = true;
  range.StepNominalCounts = 0;
  range.EndpointHasReading = {true, true};
  const std::tuple<std::int32_t, std::int32_t, const char*, const char*> cases[] = {
      // e0, e1, turnover, error
      {3, 0, "2", "2"}, {1, 0, "0", "0"}, {5, 0, "2", "2"}, {-3, 0, "-2", "-2"}};
  for (const auto& [e0, e1, turnover, error] : cases) {
    range.EndpointCounts = {e0, e1};
    EXPECT_EQ(range.TurnoverCounts(), turnover) << e0;
    EXPECT_EQ(range.ErrorCounts(), error) << e0;
  }
  range.EndpointHasReading = {true, false};
  EXPECT_EQ(range.TurnoverCounts(), "");
  EXPECT_EQ(range.ErrorCounts(), "");
}

// In simulation each endpoint is one reading aimed at the desired counts. No time passes, nothing
// goes down the line, and the decimal flag is used once and then cleared.
TEST_F(SettledReadingsTest, InSimulationOneReadingAimedAtTheDesiredCounts) {
  simulate();
  range.SelectRange(4, 5);  // DC "2 V"
  meter.Simulator.SimReadingNoise = 0.0f;
  meter.Simulator.SimReadingDecimal = true;
  EXPECT_EQ(range.CaptureRangeEndpoint(0), "+80000");
  EXPECT_EQ(range.CaptureRangeEndpoint(1), "-80000");
  EXPECT_FALSE(meter.Simulator.SimReadingDecimal);
  EXPECT_EQ(platform.Now(), 0);
  EXPECT_EQ(line().Written, "");
}

// With no reply the settled reading ends after one reading's time limit. Without a reading,
// ComputeRangeCalWord reports NoReading even though a word is present.
TEST_F(SettledReadingsTest, ASilentMeterEndsTheSettledReadingWithNothing) {
  range.SelectRange(3, 3);
  emulator.Silent = true;
  EXPECT_EQ(range.CaptureRangeEndpoint(0), "");
  EXPECT_FALSE(range.EndpointHasReading[0]);
  // One reading's time limit, not twenty of them.
  EXPECT_LT(platform.Now(), MeterLink::RepeatLimitMs + 2000);
  EXPECT_EQ(range.ErrorCounts(), "");
  range.StepCalWord = "52A7";
  EXPECT_EQ(range.ComputeRangeCalWord(true), "");
  EXPECT_EQ(range.LastCalWordResult, RangeMeasurement::CalWordResult::NoReading);
}

// Twenty-five rising replies would never settle on their own, so only the cancel at 700 ms can end
// this reading before 1000 ms.
TEST_F(SettledReadingsTest, CancelEndsTheSettledReadingAtOnce) {
  emulator.DisplayText = "100.";
  for (int i = 0; i < 25; ++i) emulator.ScriptNextReply(std::to_string(100 + i) + ".\r");
  platform.After(700, [&] { flags.CancelRequested = true; });
  EXPECT_EQ(range.ReadSettledCounts(), "");
  EXPECT_LT(platform.Now(), 1000);
}

// A display with no digits counts as no reading: the endpoint is unset, the error column is empty
// and no word is written.
TEST_F(SettledReadingsTest, ADisplayWithoutDigitsIsNoReadingAndHoldsNoValue) {
  range.SelectRange(3, 3);
  emulator.DisplayText = "--.--";
  EXPECT_EQ(range.CaptureRangeEndpoint(0), "");
  EXPECT_FALSE(range.EndpointHasReading[0]);
  EXPECT_EQ(range.ErrorCounts(), "");
  range.StepCalWord = "52A7";
  EXPECT_EQ(range.ComputeRangeCalWord(true), "");
  EXPECT_EQ(range.LastCalWordResult, RangeMeasurement::CalWordResult::NoReading);
  EXPECT_EQ(wordWrites(), std::vector<std::string>{});
}

// --- Live reading loop -------------------------------------------------------------------------------------------

class LiveReadingLoopTest : public RangeFixture {
 protected:
  // Each text the loop passes to show, in order.
  std::vector<std::string> shown;
  std::function<void(const std::string&)> show = [this](const std::string& t) { shown.push_back(t); };
};

// StopReadingLoop on a running loop waits one second (Now reaches 1000). The stop flag then stays
// set until StartReadingLoop or ClearReadingFlags.
TEST_F(LiveReadingLoopTest, FlagOperations) {
  range.StartReadingLoop();
  EXPECT_TRUE(range.GetReadingActive());
  EXPECT_FALSE(range.GetStopRequested());
  range.StopReadingLoop();
  EXPECT_TRUE(range.GetStopRequested());
  EXPECT_EQ(platform.Now(), 1000);
  range.EndReadingLoop();
  EXPECT_FALSE(range.GetReadingActive());
  EXPECT_TRUE(range.GetStopRequested());  // until the next loop starts or the flags are cleared
  range.StartReadingLoop();
  EXPECT_FALSE(range.GetStopRequested());
  range.SetStopRequested(true);
  range.ClearReadingFlags();
  EXPECT_FALSE(range.GetStopRequested());
  EXPECT_FALSE(range.GetReadingActive());
}

// With no loop running, StopReadingLoop neither waits nor sets the flag.
TEST_F(LiveReadingLoopTest, StopWithoutARunningLoopReturnsAtOnce) {
  range.StopReadingLoop();
  EXPECT_EQ(platform.Now(), 0);
  EXPECT_FALSE(range.GetStopRequested());
}

// The handler's StopReadingLoop waits its own second, so it ends at 2000 or later. The loop must
// end within 600 ms of that, and every reading it took must have been shown.
TEST_F(LiveReadingLoopTest, AButtonStopsTheLoopAtItsNextReading) {
  emulator.DisplayText = "1.2345";
  std::int64_t handlerDone = -1;
  platform.After(1000, [&] {
    range.StopReadingLoop();  // a click inside the loop's wait
    handlerDone = platform.Now();
  });
  range.LiveReadingLoop(500, [&] { return range.ReadCountsOrStop(); }, show);
  EXPECT_FALSE(range.GetReadingActive());
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "12345");
  // The handler's second gives the loop time to see the request; no reading follows it.
  EXPECT_GE(handlerDone, 2000);
  const int readings = readingsTaken();
  EXPECT_EQ(readings, static_cast<int>(shown.size()));
  EXPECT_LT(platform.Now(), handlerDone + 600);
}

// For each operation the first read returns the trimmed display: as it is for display and reading,
// and without the point for counts. After a stop request the operation returns "STOP" without
// reading and clears the active flag.
TEST_F(LiveReadingLoopTest, OneReadingOperationsGiveStopOnceAStopWasRequested) {
  const std::pair<const char*, std::function<std::string()>> operations[] = {
      {"display", [&] { return range.ReadDisplayOrStop(); }},
      {"reading", [&] { return range.ReadReadingOrStop(); }},
      {"counts", [&] { return range.ReadCountsOrStop(); }},
  };
  emulator.DisplayText = " 1.2345 ";
  const char* expected[] = {"1.2345", "1.2345", "12345"};
  int i = 0;
  for (const auto& [name, read] : operations) {
    SCOPED_TRACE(name);
    range.StartReadingLoop();
    EXPECT_EQ(read(), expected[i++]);
    range.SetStopRequested(true);
    const int before = readingsTaken();
    EXPECT_EQ(read(), "STOP");
    EXPECT_FALSE(range.GetReadingActive());
    EXPECT_EQ(readingsTaken(), before);
  }
}

// A silent meter turns the read into "STOP" within one time limit, counted after the first second.
TEST_F(LiveReadingLoopTest, ASilentMeterEndsTheLoopWithStop) {
  emulator.Silent = true;
  range.StartReadingLoop();
  EXPECT_EQ(range.ReadDisplayOrStop(), "STOP");
  EXPECT_EQ(range.ReadCountsOrStop(), "STOP");
  EXPECT_LT(platform.Now(), 1000 + MeterLink::RepeatLimitMs + 2000);
}

// An endpoint read through the OrStop path is kept just as CaptureRangeEndpoint keeps it. A
// requested stop costs a one-second wait and no reading, and a reading that never came leaves the
// stored endpoint alone.
TEST_F(LiveReadingLoopTest, TheGridsReadingKeepsItsEndpointAndStopsWithASecondsWait) {
  range.SelectRange(4, 5);  // DC "2 V": bipolar
  range.StartReadingLoop();
  emulator.DisplayText = "-80003.";
  EXPECT_EQ(range.CaptureRangeEndpointOrStop(1), "-80003");
  EXPECT_EQ(range.EndpointCounts[1], -80003);
  emulator.DisplayText = "80003.";
  EXPECT_EQ(range.CaptureRangeEndpointOrStop(0), "+80003");

  range.SetStopRequested(true);
  const auto start = platform.Now();
  const int before = readingsTaken();
  EXPECT_EQ(range.CaptureRangeEndpointOrStop(0), "STOP");
  EXPECT_EQ(platform.Now() - start, 1000);
  EXPECT_EQ(readingsTaken(), before);
  EXPECT_FALSE(range.GetReadingActive());

  range.StartReadingLoop();
  emulator.Silent = true;
  EXPECT_EQ(range.CaptureRangeEndpointOrStop(0), "STOP");
  EXPECT_FALSE(range.GetReadingActive());
  EXPECT_EQ(range.EndpointCounts[0], 80003);  // a reading that did not come changes no endpoint
}

// In simulation the loop only shows the value passed to it on each pass; delays stay off and
// nothing is written to the line. Without a simulated value nothing is shown.
TEST_F(LiveReadingLoopTest, InSimulationTheLoopOnlyWaitsItsIntervalAndPollsTheStop) {
  simulate();
  platform.After(1250, [&] { range.StopReadingLoop(); });
  range.LiveReadingLoop(500, [&] { return range.ReadCountsOrStop(); }, show, std::string("12345"));
  EXPECT_EQ(shown, (std::vector<std::string>{"12345", "12345"}));
  EXPECT_FALSE(range.GetReadingActive());
  EXPECT_FALSE(waits.DelaysEnabled);
  EXPECT_EQ(line().Written, "");

  // A page without a simulated value shows nothing.
  shown.clear();
  platform.After(1250, [&] { range.StopReadingLoop(); });
  range.LiveReadingLoop(300, [&] { return range.CaptureRangeEndpointOrStop(0); }, show);
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace tarvix
