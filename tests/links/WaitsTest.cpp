/*
 * Checks Waits against TestPlatform's virtual clock. With delays off a wait passes events once and
 * no time goes by, and a wait of zero or less does nothing. A normal wait runs any actions due
 * inside it. DelayForced waits even in simulation and then restores DelaysEnabled. A wait also
 * ends on time when the tick count wraps.
 */
#include "links/Waits.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/TestPlatform.h"

namespace tarvix {
namespace {

TEST(WaitsTest, WithDelaysOffEventsAreProcessedOnceAndNoTimePasses) {
  testing::TestPlatform platform;
  Waits waits(platform);
  waits.DelaysEnabled = false;
  const auto before = platform.Now();
  waits.Delay(5000);
  // With delays off the 5000 ms wait becomes a single event pass costing at most one DoEventsStep.
  EXPECT_EQ(platform.EventPasses(), 1);
  EXPECT_LE(platform.Now() - before, platform.DoEventsStep);
}

TEST(WaitsTest, ZeroOrNegativeWaitReturnsWithoutProcessingEvents) {
  testing::TestPlatform platform;
  Waits waits(platform);
  waits.Delay(0);
  waits.Delay(-50);
  EXPECT_EQ(platform.EventPasses(), 0);
}

TEST(WaitsTest, WaitLastsItsTimeAndRunsActionsDueMeanwhile) {
  testing::TestPlatform platform;
  Waits waits(platform);
  bool clicked = false;
  platform.After(120, [&] { clicked = true; });
  waits.Delay(300);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(platform.Now(), 300);
}

// The handler turns delays on during the forced wait, but DelayForced puts back the false it
// found.
TEST(WaitsTest, ForcedWaitWaitsInSimulationAndRestoresTheFlag) {
  testing::TestPlatform platform;
  Waits waits(platform);
  waits.DelaysEnabled = false;
  platform.After(10, [&] { waits.DelaysEnabled = true; });  // a handler's change does not survive
  waits.DelayForced(300);
  EXPECT_EQ(platform.Now(), 300);
  EXPECT_FALSE(waits.DelaysEnabled);
}

// Each parameter is a starting tick for the platform's clock.
class WaitAcrossTickTest : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(WaitAcrossTickTest, EndsAfterItsTime) {
  testing::TestPlatform platform(GetParam());
  Waits waits(platform);
  waits.Delay(1750);
  EXPECT_EQ(platform.Now(), 1750);
}

// The starts near the int32 maximum, below zero and at the minimum make the 1750 ms wait run
// across a wrap or through negative ticks.
INSTANTIATE_TEST_SUITE_P(TickValues, WaitAcrossTickTest,
                         ::testing::Values(std::numeric_limits<std::int32_t>::max() - 100, -200,
                                           std::numeric_limits<std::int32_t>::min()));

}  // namespace
}  // namespace tarvix
