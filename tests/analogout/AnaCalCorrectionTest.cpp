/*
 * Tests the analog-output correction arithmetic as free functions, with no meter or page involved.
 * It covers the corrected word of each calibration point, the Gain or Offset name of a point, the
 * reading bounds with their refusal messages, the clamping of words to 0..65535 with the overflow
 * notice, and the parsing of a typed reading. Each test is a table of inputs and the value
 * expected.
 */
#include "analogout/AnaCalCorrection.h"

#include <gtest/gtest.h>

#include "analogout/AnaCal.h"

namespace tarvix {
namespace {

// One correction: the point, the reading typed, the word before, the cOffset the current-offset
// points aim at, and the word expected after.
struct CorrectionCase {
  const char* name;
  int point;
  float reading;
  float word;
  float cOffset;
  float expected;
};

// The worked cases: offsets move one count per step against the error (halves to even), gains scale by
// target / reading.
TEST(AnaCalCorrectionTest, CorrectedWordsFollowTheFormulaOfEachPoint) {
  // With 0.15625 mV per step, 1.0 mV is 6.4 steps, so 72 becomes 66, and -0.5 mV is -3.2 steps, so
  // 72 becomes 75. Gain rows scale by target over reading: 9900 × 10000 / 9900 = 10000. At point 2
  // with cOffset 4000, a reading 1 above moves the word 3 down, from 480 to 477. The last row
  // expects 70000, above the word range, because clamping is a separate step.
  const CorrectionCase cases[] = {
      {"voltage offset, 1.0 mV is 6.4 steps", 0, 1.0f, 72, 200, 66},
      {"voltage offset, -0.5 mV is 3.2 steps", 0, -0.5f, 72, 200, 75},
      {"voltage offset, no error", 0, 0.0f, 72, 200, 72},
      {"voltage offset, 2.5 steps move 2", 6, 2.5f * 0.15625f, 100, 200, 98},
      {"voltage offset, 3.5 steps move 4", 6, 3.5f * 0.15625f, 100, 200, 96},
      {"voltage gain, on target", 1, 10000.0f, 64880, 200, 64880},
      {"voltage gain, 1% low", 7, 9900.0f, 9900, 200, 10000},
      {"current offset at 4 mA, 1 uA high", 2, 4001.0f, 480, 4000, 477},
      {"current offset at 200 uA, 1 uA low", 8, 199.0f, 480, 200, 483},
      {"current gain, 2% high", 3, 20400.0f, 20400, 200, 20000},
      {"-10 V offset, -10001 mV", 4, -10001.0f, 72, 200, 75},
      {"+10 V gain, on target", 5, 10000.0f, 64880, 200, 64880},
      {"+10 V gain, span 19000", 5, 9000.0f, 19000, 200, 20000},
      {"gain above the word range, before clamping", 1, 5000.0f, 35000, 200, 70000},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(AnaCalCorrectedWord(c.point, c.reading, c.word, c.cOffset), c.expected) << c.name;
    // Points 1, 3, 5, 7 and 9 are named Gain and every other point Offset; this is the same text
    // ClampCalWord takes to build its notice.
    EXPECT_STREQ(AnaCalCorrectionName(c.point), c.point == 1 || c.point == 3 || c.point == 5 || c.point == 7 ||
                                                            c.point == 9
                                                        ? "Gain"
                                                        : "Offset")
        << c.name;
  }
}

struct RangeCase {
  int point;
  float cOffset;
  float reading;
  const char* refusal;  // nullptr: accepted
};

// Both ends of the bounds are accepted. Offset points allow ±2000 around their target: 0 for
// points 0 and 6, cOffset for points 2 and 8 (200 gives -1800..2200), and -10000 for point 4. Gain
// points refuse zero or less and are capped at 16000, point 9 at 30000.
TEST(AnaCalCorrectionTest, ReadingsOutsideThePointsBoundsAreRefusedWithTheirMessage) {
  const RangeCase cases[] = {
      {0, 200, -2000, nullptr},
      {0, 200, 2000.5f, "Value must be between -2000 and 2000"},
      {2, 4000, 2000, nullptr},
      {2, 4000, 6000, nullptr},
      {2, 4000, 1999, "Value must be between 2000 and 6000"},
      {8, 200, -1800, nullptr},
      {8, 200, 2201, "Value must be between -1800 and 2200"},
      {4, 200, -12001, "Value must be between -12000 and -8000"},
      {1, 200, 0, "Value cannot be Zero or Negative"},
      {3, 200, -5, "Value cannot be Zero or Negative"},
      {1, 200, 16000, nullptr},
      {1, 200, 16001, "Value cannot exceed 16000"},
      {5, 200, 16001, "Value cannot exceed 16000"},
      {9, 200, 30000, nullptr},
      {9, 200, 30001, "Value cannot exceed 30000"},
      {6, 200, 2000, nullptr},
      {6, 200, -2000.5f, "Value must be between -2000 and 2000"},
      {7, 200, 0.5f, nullptr},
      {7, 200, 0, "Value cannot be Zero or Negative"},
      {7, 200, 16000, nullptr},
      {7, 200, 16000.5f, "Value cannot exceed 16000"},
  };
  for (const auto& c : cases) {
    const AnaCalReadingBounds b = AnaCalBounds(c.point, c.cOffset);
    const auto refusal = AnaCalRangeRefusal(c.reading, b.low, b.high);
    if (c.refusal == nullptr) {
      // googletest builds the streamed message only when the expectation fails, so *refusal is
      // read only when a refusal is present.
      EXPECT_FALSE(refusal) << c.point << " " << c.reading << ": " << *refusal;
    } else {
      ASSERT_TRUE(refusal) << c.point << " " << c.reading;
      EXPECT_EQ(*refusal, c.refusal);
    }
  }
}

// Any value outside 0..65535, even by a fraction, is clamped and gets the notice. The title and
// the notice both begin with the name passed in.
TEST(AnaCalCorrectionTest, WordsOutsideTheRangeAreClampedWithTheOverflowNotice) {
  const AnaCalClamp high = ClampCalWord(70000, "Gain");
  EXPECT_EQ(high.value, 65535);
  EXPECT_EQ(high.notice, "Gain Correction is greater than 65535.\r\nIt has been set to 65535.");
  EXPECT_EQ(high.title, "Gain Correction Overflow");
  EXPECT_EQ(AnaCal::SingleToHexWord(high.value), "FFFF");
  // Just above the word: rounded it would be 65536, written as "0000".
  const AnaCalClamp justAbove = ClampCalWord(65535.5f, "Gain");
  EXPECT_EQ(justAbove.value, 65535);
  EXPECT_EQ(justAbove.notice, high.notice);
  EXPECT_EQ(AnaCal::SingleToHexWord(justAbove.value), "FFFF");

  const AnaCalClamp low = ClampCalWord(-3, "Offset");
  EXPECT_EQ(low.value, 0);
  EXPECT_EQ(low.notice, "Offset Correction is less than 0.\r\nIt has been set to 0.");
  EXPECT_EQ(low.title, "Offset Correction Overflow");
  const AnaCalClamp justBelow = ClampCalWord(-0.25f, "Offset");
  EXPECT_EQ(justBelow.value, 0);
  EXPECT_EQ(justBelow.notice, low.notice);

  // Both ends of the range, and fractions inside it, are kept unchanged with an empty notice.
  for (float inside : {0.0f, 123.4f, 65535.0f}) {
    const AnaCalClamp kept = ClampCalWord(inside, "Gain");
    EXPECT_EQ(kept.value, inside);
    EXPECT_TRUE(kept.notice.empty());
  }
}

// Accepted text has an optional leading minus, at least one digit and at most one point. Anything
// else, including empty text, a lone sign or a lone point, gives nullopt.
TEST(AnaCalCorrectionTest, OnlyWholeNumbersAreReadings) {
  const struct {
    const char* text;
    std::optional<float> value;
  } cases[] = {
      {"12", 12.0f},    {"-0.5", -0.5f}, {".5", 0.5f},       {"10000.", 10000.0f},
      {"", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {"1-2", std::nullopt},
      {"1.2.3", std::nullopt}, {"--1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseAnaReading(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tarvix
