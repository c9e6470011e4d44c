/*
 * Checks the pure arithmetic of the VF calibration: each range's constants, the correction of a
 * 12-hex-digit calibration word from a trial's low and high readings, the decoding of that word
 * into gain and offset, the plausible band for a present gain, finding one range's word in the
 * block of words, judging a trial against its limits and parsing limit text. Each test calls free
 * functions only and shares no state, so they run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/Text.h"
#include "procedures/VFArithmetic.h"

namespace tarvix {
namespace {

// Range indices as VFRangeConstantsOf takes them; only 0 to 2 yield constants.
constexpr int k4To20mA = 0;
constexpr int k0To1mA = 1;
constexpr int k0To10V = 2;
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

TEST(VFArithmeticTest, RangeConstantsGiveAFullScaleOf100000Counts) {
  struct Case {
    int k;
    VFRangeConstants expected;
  };
  const Case cases[] = {
      {k4To20mA, {20, 4, 4, 6250}},
      {k0To1mA, {1, 0, 0, 100000}},
      {k0To10V, {10, 0, 0, 10000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    const auto range = VFRangeConstantsOf(c.k);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->VFHighIn, c.expected.VFHighIn);
    EXPECT_EQ(range->VFLowIn, c.expected.VFLowIn);
    EXPECT_EQ(range->VFZeroIn, c.expected.VFZeroIn);
    EXPECT_EQ(range->VFCountsPerUnit, c.expected.VFCountsPerUnit);
    // Every range spans 100000 counts from its low to its high input, e.g. (20 − 4) × 6250 for
    // 4-20 mA.
    EXPECT_EQ((range->VFHighIn - range->VFLowIn) * range->VFCountsPerUnit, 100000.0f);
  }
  EXPECT_FALSE(VFRangeConstantsOf(-1));
  EXPECT_FALSE(VFRangeConstantsOf(3));
}

// Readings and the present gain and offset in, the new value out.
TEST(VFArithmeticTest, CorrectionFromATrialsReadings) {
  struct Case {
    const char* name;
    int k;
    std::int32_t low, high;
    float gain, offset;
    float newGain, newOffset;
    const char* word;
    bool limited;
  };
  // A word is six hex digits of signed 24-bit offset, then six of gain in units of 1/1048576, so
  // 100000 is gain 1. In the gain-.5 case, undoing the present gain and offset gives (1050 − 1000)
  // / 0.5 = 100 and (51050 − 1000) / 0.5 = 100100, the raw counts of the 0-1 mA case and so its
  // result. The gain field clamps at FFFFFA and the offset field to 800000 through 7FFFFF.
  const Case cases[] = {
      {"4-20 mA: 50 and 100100", k4To20mA, 50, 100100, 1.0f, 0.0f, 0.9995003f, -49.975f, "FFFFCE0FFDF4", false},
      {"0-10 V: already right", k0To10V, 0, 100000, 1.0f, 0.0f, 1.0f, 0.0f, "000000100000", false},
      {"0-1 mA: an offset of 100", k0To1mA, 100, 100100, 1.0f, 0.0f, 1.0f, -100.0f, "FFFF9C100000", false},
      {"4-20 mA: from gain .5 and offset 1000", k4To20mA, 1050, 51050, 0.5f, 1000.0f, 1.0f, -100.0f, "FFFF9C100000",
       false},
      {"gain just under 16", k0To10V, 0, 6251, 1.0f, 0.0f, 15.997441f, 0.0f, "000000FFF585", false},
      {"gain of 16: the field is full", k0To10V, 0, 6250, 1.0f, 0.0f, 16777210.0f / 1048576, 0.0f, "000000FFFFFA",
       true},
      {"gain far beyond 16", k4To20mA, 0, 1, 1.0f, 0.0f, 16777210.0f / 1048576, 0.0f, "000000FFFFFA", true},
      {"offset below the field", k0To10V, 9000000, 9100000, 1.0f, 0.0f, 1.0f, -8388608.0f, "800000100000", true},
      {"offset above the field", k0To10V, -9000000, -8900000, 1.0f, 0.0f, 1.0f, 8388607.0f, "7FFFFF100000", true},
      {"the widest readings", k0To10V, kInt32Min, kInt32Max, 1.0f, 0.0f, 2.3283064e-05f, 50000.0f, "00C350000018",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VFCorrection result = CorrectVFCalWord(*VFRangeConstantsOf(c.k), c.low, c.high, c.gain, c.offset);
    EXPECT_FLOAT_EQ(result.VFGain, c.newGain);
    // The returned offset is unrounded (−49.975, from 50 × 0.9995) while the word holds it rounded
    // as FFFFCE, which is −50, hence the tolerance.
    EXPECT_NEAR(result.VFOffset, c.newOffset, 1e-3);
    EXPECT_EQ(result.CalWord, c.word);
    EXPECT_EQ(result.Limited, c.limited);
  }
}

// The word of a correction, read back, gives the gain and offset the next correction starts from; a limited gain
// is the one kept.
TEST(VFArithmeticTest, TheKeptGainIsTheGainTheMeterHolds) {
  const VFCorrection limited = CorrectVFCalWord(*VFRangeConstantsOf(k0To10V), 0, 1000, 1.0f, 0.0f);
  EXPECT_TRUE(limited.Limited);
  EXPECT_EQ(limited.VFGain, VFGainOf(limited.CalWord));

  const VFCorrection worked = CorrectVFCalWord(*VFRangeConstantsOf(k4To20mA), 50, 100100, 1.0f, 0.0f);
  // Decoding gives the word's rounded values: offset −50 and gain 0x0FFDF4 = 1048052 over 1048576.
  EXPECT_EQ(VFOffsetOf(worked.CalWord), -50.0f);
  EXPECT_EQ(VFGainOf(worked.CalWord), 1048052.0f / 1048576);
}

TEST(VFArithmeticTest, GainAndOffsetOfAValue) {
  EXPECT_EQ(VFGainOf("000000100000"), 1.0f);
  EXPECT_EQ(VFGainOf("FF77451428F6"), 0x1428F6 / 1048576.0f);
  // The offset field is two's complement in 24 bits, so a field of 0x800000 or more is taken less
  // 0x1000000.
  EXPECT_EQ(VFOffsetOf("FF77451428F6"), static_cast<float>(0xFF7745 - 0x1000000));
  EXPECT_EQ(VFOffsetOf("7FFFFF100000"), 8388607.0f);
  EXPECT_EQ(VFGainOf(""), 0.0f);
}

TEST(VFArithmeticTest, PlausibleGainsIncludeBothEnds) {
  struct Case {
    const char* field;
    bool plausible;
    const char* shown;  // as the nominal check shows it
  };
  // The band is 0.5 to 2.0 inclusive; one step of the gain field past either end is implausible.
  const Case cases[] = {
      {"100000", true, "1."},  {"080000", true, ".5"}, {"200000", true, "2."},  {"1428F6", true, "1.26"},
      {"07FFFF", false, ".5"}, {"200001", false, "2."}, {"000000", false, "."}, {"FFFFFF", false, "16."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const float gain = VFGainOf(std::string("000000") + c.field);
    EXPECT_EQ(VFGainPlausible(gain), c.plausible);
    EXPECT_EQ(text::FormatPattern(gain, "##.##"), c.shown);
  }
}

TEST(VFArithmeticTest, EachRangesValueWithinTheNineWords) {
  const std::string words = "FFD9B81028F6" "FFD9B8100000" "FF77451428F6";  // 0xC9 down to 0xC1
  // Each range's value is 12 characters, and range 0 is the last one in the string.
  EXPECT_EQ(VFCalWordOfRange(words, 0), "FF77451428F6");
  EXPECT_EQ(VFCalWordOfRange(words, 1), "FFD9B8100000");
  EXPECT_EQ(VFCalWordOfRange(words, 2), "FFD9B81028F6");
  EXPECT_EQ(VFCalWordOfRange("", 0), "");
}

TEST(VFArithmeticTest, ATrialIsWithinItsLimitsUpToAndIncludingThem) {
  struct Case {
    std::int32_t low, high;
    std::int64_t lowError, highError;
    bool within;
  };
  // Limits of 20 (low) and 30 (high).
  const Case cases[] = {
      {-20, 100030, -20, 30, true},
      {20, 99970, 20, -30, true},
      {-21, 100030, -21, 30, false},
      {-20, 100031, -20, 31, false},
      {0, 100000, 0, 0, true},
      {kInt32Min, kInt32Max, kInt32Min, 2147383647LL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " " + std::to_string(c.high));
    // Errors are the readings less 0 and less 100000, held in 64 bits so the extreme int32
    // readings do not overflow; a limit that is exactly reached still counts as met.
    const VFTrialErrors e = JudgeVFTrial(c.low, c.high, 20, 30);
    EXPECT_EQ(e.Low, c.lowError);
    EXPECT_EQ(e.High, c.highError);
    EXPECT_EQ(e.WithinLimits, c.within);
  }
}

TEST(VFArithmeticTest, LimitsSaturateAtSixDigits) {
  struct Case {
    const char* text;
    std::int32_t counts;
    const char* box;
  };
  // Counts take the leading number, clamp negatives to 0 and saturate at 999999; the halves round
  // to even, 2.5 to 2 and 3.5 to 4. The box text changes only when it saturates.
  const Case cases[] = {
      {"20", 20, "20"},
      {"", 0, ""},
      {"12abc", 12, "12abc"},
      {"999999", 999999, "999999"},
      {"1000000", 999999, "999999"},
      {"99999999999999999999", 999999, "999999"},
      {"-5", 0, "-5"},
      {"2.5", 2, "2.5"},
      {"3.5", 4, "3.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VFLimitCounts(c.text), c.counts);
    EXPECT_EQ(VFLimitBoxText(c.text), c.box);
  }
}

}  // namespace
}  // namespace tarvix
