#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/procedures/RangePageFixture.h"

namespace tarvix {
namespace {

// The bench's output switch (unit 2 on the meter's line) holds the position of the calibrator's output in its words
// 5..3. Each row drops the line as a position goes to the switch, for longer than a request is waited for, and
// brings it back; the ranges then run must apply the calibrator's output with the switch where the same clicks put
// it on a fresh bench: a current range's output on the current side, a voltage range's (200 V included) never.
constexpr const char* kVolts = "000000100000";
constexpr const char* kAmps = "002B67100000";
constexpr const char* kReset = "W605" "000000100000001000001000";
constexpr const char* kToVolts = "W305" "000000100000";
constexpr const char* kToAmps = "W305" "002B67100000";
constexpr int kTwoVolts = 4;  // DC range buttons
constexpr int kTwoHundredVolts = 6;
constexpr int kTwoMilliamps = 8;
constexpr int kPageShown = -1;  // Ready on the range page already shown

struct SwitchMissCase {
  const char* name;
  const char* startPosition;  // the switch's words as the bench is switched on
  const char* droppedAt;      // the switch write the line drops out at
  std::vector<int> before;    // range buttons clicked before the line is back (set up, not run)
  std::vector<int> ranges;    // then each of these run to its output applied
};

void PrintTo(const SwitchMissCase& c, std::ostream* os) { *os << c.name; }

class SwitchBench : public RangePageFixture {
 public:
  void TestBody() override {}

  // Each output the calibrator was seen to apply, with the switch's position then.
  std::vector<std::string> OutputsApplied(const SwitchMissCase& c, bool dropOut) {
    switchUnit.SetWordsHex(5, c.startPosition);
    if (dropOut) {
      meter.DropsOutAt = [at = std::string(c.droppedAt)](std::string_view command) { return command == at; };
      meter.DropOutMs = 40000;
    }
    ConnectEmulated(0x0001, true, true);
    for (int k : c.before) StartStep(k);
    if (dropOut) {
      platform.RunFor(meter.DropOutMs);
      EXPECT_TRUE(meter.BackFromDropOut(platform.Now()));
    }
    std::vector<std::string> applied;
    for (int k : c.ranges) {
      if (k != kPageShown) StartStep(k);
      When([this] { return calibrator.Operating; },
           [this, &applied] {
             applied.push_back(calibrator.Setting + " through " + SwitchPosition());
             page.cmdStopReset.UserClick();
           });
      page.cmdReady.UserClick();
    }
    return applied;
  }

 private:
  std::string SwitchPosition() const {
    const std::string words = switchUnit.WordsHex(5, 3);
    return words == kVolts ? "V" : words == kAmps ? "A" : words;
  }
};

class OutputSwitchTable : public ::testing::TestWithParam<SwitchMissCase> {};

TEST_P(OutputSwitchTable, TheNextOutputGoesThroughTheSwitchAsOnAFreshBench) {
  SwitchBench fresh;
  const std::vector<std::string> want = fresh.OutputsApplied(GetParam(), false);
  ASSERT_EQ(want.size(), GetParam().ranges.size());
  SwitchBench dropped;
  EXPECT_EQ(dropped.OutputsApplied(GetParam(), true), want);
  EXPECT_TRUE(dropped.meter.DroppedOut());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, OutputSwitchTable,
    ::testing::Values(
        SwitchMissCase{"CurrentPositionMissed", kVolts, kToAmps, {kTwoMilliamps}, {kTwoMilliamps, kTwoHundredVolts}},
        SwitchMissCase{"CurrentPositionMissedThenReady", kVolts, kToAmps, {kTwoMilliamps},
                       {kPageShown, kTwoHundredVolts}},
        SwitchMissCase{"VoltagePositionMissed", kVolts, kToVolts, {kTwoMilliamps, kTwoHundredVolts},
                       {kTwoHundredVolts, kTwoMilliamps}},
        SwitchMissCase{"ResetAtEstablishMissed", kAmps, kReset, {}, {kTwoVolts, kTwoMilliamps}}),
    [](const ::testing::TestParamInfo<SwitchMissCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvix
