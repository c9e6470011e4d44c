#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "links/FirstCycle.h"
#include "tests/support/ConnectedProgram.h"

namespace tarvix {
namespace {

using namespace std::string_literals;

// The record collection on the meter's own port, fed byte by byte or by the meter emulator's stream.
class FirstCycleCollectionTest : public ::testing::Test, public testing::ProgramWithInstruments {
 protected:
  FirstCycle& fc = program.firstCycle();

  void SetUp() override {
    ConnectEmulated(0x0001);
    fc.FCInputBuffer.clear();
    fc.FCSynced = false;
  }
  // The call's status and how long it took.
  std::pair<int, std::int64_t> Collect(int n) {
    const std::int64_t start = platform.Now();
    const int status = fc.CollectFirstCycleRecords(n);
    return {status, platform.Now() - start};
  }
  void Stream() { program.meter().SendMeterV6(); }
};

TEST_F(FirstCycleCollectionTest, AStreamBeginningInARecordIsResynchronisedOneCharacterAtATime) {
  // Half a record, a record without the mark, then the marked one and the records after it.
  meterPort().Deliver("\x12\xFF" "ab" "#\x01\x02\x03\xFF" "!\x04\x05\x06\xFF" "#\x07\x08\x09\xFF" "#\x0A\x0B\x0C\xFF"
                      "#\x0D"s,
                      20);
  const auto [status, ms] = Collect(2);
  EXPECT_EQ(status, FirstCycle::CollectedStatus);
  EXPECT_TRUE(fc.FCSynced);
  EXPECT_EQ(fc.FCRecords, "!\x04\x05\x06#\x07\x08\x09"s);
  EXPECT_EQ(fc.FCInputBuffer, "#\x0A\x0B\x0C\xFF#\x0D"s);  // carried over to the next call

  // The last complete record is taken once the first byte of the next one is there.
  EXPECT_EQ(Collect(1).first, FirstCycle::CollectedStatus);
  EXPECT_EQ(fc.FCRecords, "#\x0A\x0B\x0C"s);
  EXPECT_EQ(fc.FCInputBuffer, "#\x0D"s);
}

TEST_F(FirstCycleCollectionTest, SilenceIsATimeOut) {
  const auto [status, ms] = Collect(4);
  EXPECT_EQ(status, FirstCycle::TimeoutStatus);
  EXPECT_GE(ms, FirstCycle::CollectTimeoutMs);
  EXPECT_LE(ms, FirstCycle::CollectTimeoutMs + 1000);
}

// Synchronised is synchronised: what was skipped before the mark does not make the silence after it a failure to
// synchronise.
TEST_F(FirstCycleCollectionTest, AMeterThatStopsAfterTheMarkIsATimeOut) {
  const struct {
    const char* name;
    std::string stream;
  } cases[] = {
      {"from the mark", "!\x01\x02\x03\xFF" "#\x04\x05\x06\xFF" "#\x07\x08"s},
      {"mid-record, then a record without the mark", "\x12\xFF" "ab" "#\x0A\x0B\x0C\xFF"
                                                     "!\x01\x02\x03\xFF" "#\x04\x05\x06\xFF" "#\x07\x08"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fc.FCInputBuffer.clear();
    fc.FCSynced = false;
    meterPort().Deliver(c.stream, 20);
    EXPECT_EQ(Collect(4).first, FirstCycle::TimeoutStatus);
    EXPECT_EQ(fc.FCRecords, "!\x01\x02\x03#\x04\x05\x06"s);
  }
}

// Records keep coming but none begins with "!": the call ends at its time-out all the same, however busy the line.
TEST_F(FirstCycleCollectionTest, RecordsThatNeverCarryTheMarkCannotBeSynchronised) {
  meter.FirstCycleRecord = [](std::int64_t) { return "#\x01\x02\x03"s; };
  Stream();
  const auto [status, ms] = Collect(4);
  EXPECT_EQ(status, FirstCycle::NoSyncStatus);
  EXPECT_GE(ms, FirstCycle::CollectTimeoutMs);
  EXPECT_LE(ms, FirstCycle::CollectTimeoutMs + 1000);
  EXPECT_TRUE(meter.Streaming());
}

// A flood of bytes that never line up into a record: no sync, in time, and the buffer never holds more than a few
// records' worth however long it lasts.
TEST_F(FirstCycleCollectionTest, AFloodWithoutRecordEndsStaysSmallAndEndsInTime) {
  meter.LoseStreamByte = [](std::int64_t n) { return n % 5 == 4; };  // every 255
  meter.StreamChunkSize = 40;
  Stream();
  std::size_t largest = 0;
  std::function<void()> watch = [&] {
    largest = std::max(largest, fc.FCInputBuffer.size());
    platform.After(7, watch);
  };
  platform.After(7, watch);
  const auto [status, ms] = Collect(4);
  EXPECT_EQ(status, FirstCycle::NoSyncStatus);
  EXPECT_LE(ms, FirstCycle::CollectTimeoutMs + 1000);
  EXPECT_GT(largest, 0u);
  EXPECT_LE(largest, 40u + 5u);
}

TEST_F(FirstCycleCollectionTest, CancelEndsTheCall) {
  meter.FirstCycleRecord = [](std::int64_t) { return "#\x01\x02\x03"s; };
  Stream();
  platform.After(1200, [this] { program.flags().CancelRequested = true; });
  const auto [status, ms] = Collect(4);
  EXPECT_EQ(status, FirstCycle::CancelledStatus);
  EXPECT_LT(ms, 1300);
}

// Fifteen groups of four, fourteen records skipped after each; a fresh "!" for every collection.
TEST_F(FirstCycleCollectionTest, AllGroupsOfAPointComeFromOneCycleEach) {
  meter.FirstCycleRecord = [](std::int64_t n) {
    const auto cycle = testing::MeterEmulator::FirstCycleCycle({2, 4, 6, 8, 10, 12, 0x0100, 0x0200, 0x0300, 0x0400});
    return cycle[static_cast<std::size_t>(n % 54)];
  };
  Stream();
  ASSERT_EQ(fc.CollectFirstCycleData(), FirstCycle::CollectedStatus);
  bool error = false;
  const auto sums = firstcycle::FoldFirstCycleGroups(fc.FCRaw, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(sums, (std::array<std::int32_t, 10>{10, 20, 30, 40, 50, 60, 5 * 0x100, 5 * 0x200, 5 * 0x300,
                                                5 * 0x400}));
  EXPECT_EQ(fc.FCRaw[0][0].front(), '!');
  EXPECT_EQ(fc.FCRaw[3][0].front(), '!');
}

TEST_F(FirstCycleCollectionTest, InSimulationEveryRecordIsTheSimulatorsAndNothingIsRead) {
  program.flags().HardwarePresent = false;
  meterPort().Deliver("!\x01\x02\x03\xFF"s);
  EXPECT_EQ(fc.CollectFirstCycleData(), FirstCycle::CollectedStatus);
  for (const auto& group : fc.FCRaw) {
    for (const auto& record : group) EXPECT_EQ(record, "0000");
  }
  EXPECT_EQ(meterPort().InBufferCount(), 5);
}

}  // namespace
}  // namespace tarvix
