/*
 * Checks the conversions that turn typed meter readings and hexadecimal word text into numbers,
 * and the calls that compute corrected calibration words. Most tests run a table of rows through
 * one call each. Every correction returns a WordCorrection whose Computed, Value, Word and Clamped
 * fields are compared. Word is four upper-case hex digits, or empty when nothing was computed, and
 * an out-of-range result is held at the range end rather than wrapped. The quasi-diode steps share
 * a QDSecant that each call fills with the word and reading it was given. With the flag true a
 * call uses a fixed slope; otherwise it uses a secant through the stored pair and the new one.
 */
#include <gtest/gtest.h>

#include <string>

#include "procedures/WordCorrections.h"

namespace tarvix {
namespace {

// The rows trace these rules. One decimal digit is kept by truncation: 1356.45 gives 1356.4 and
// 0005.25 gives 5.2. Only the first maxIntDigits integer digits survive, so 12345.6 gives 1234.6.
// A minus anywhere makes the value negative, so 12-3 gives -123.0. A comma drops out, so 1,5 gives
// 15.0. Text with no digits gives 0.0, and so does negative zero.
TEST(WordCorrectionsTest, NormalizeDecimalText) {
  struct Case {
    const char* typed;
    int maxIntDigits;
    const char* expected;
  };
  const Case cases[] = {
      {"1356.45", 4, "1356.4"}, {"007", 4, "7.0"},      {"12-3", 4, "-123.0"},   {".5", 4, "0.5"},
      {"12345.6", 4, "1234.6"}, {"-12345", 4, "-1234.0"}, {"abc", 4, "0.0"},   {"5.", 4, "5.0"},
      {"", 4, "0.0"},           {"-", 4, "0.0"},        {"--1.2.3", 4, "-1.2"}, {"-0.0", 2, "0.0"},
      {"-.5", 2, "-0.5"},       {"123.4", 2, "12.4"},   {"0005.25", 2, "5.2"},  {"1,5", 4, "15.0"},
  };
  for (const Case& c : cases) {
    // Streaming the typed text names the failing row, since all rows share one assertion.
    EXPECT_EQ(NormalizeDecimalText(c.typed, c.maxIntDigits), c.expected) << c.typed;
  }
}

TEST(WordCorrectionsTest, RemoveDecimalPointTakesTheFirstPointOnly) {
  EXPECT_EQ(RemoveDecimalPoint("1356.4"), "13564");
  EXPECT_EQ(RemoveDecimalPoint("1356"), "1356");
  EXPECT_EQ(RemoveDecimalPoint("1.2.3"), "12.3");
}

// CountsOfReading gives the reading with its point removed as an integer, so 1355.9 is 13559
// counts; ValueOfReading gives the number itself. Both trim surrounding spaces.
TEST(WordCorrectionsTest, ReadingsWithoutDigitsGiveNoCounts) {
  EXPECT_EQ(CountsOfReading("1355.9"), 13559);
  EXPECT_EQ(CountsOfReading(" -12.5 "), -125);
  EXPECT_EQ(CountsOfReading("0.0"), 0);
  EXPECT_EQ(ValueOfReading(" -22.2"), -22.2);
  EXPECT_EQ(ValueOfReading("25"), 25);
  // More than one point, letters, an inner space or no digits at all give an empty result from
  // both calls.
  for (const char* garbled : {"", ".", "-.", "1.2.3", "OL.", "13 5.9", "STOP"}) {
    EXPECT_FALSE(CountsOfReading(garbled)) << garbled;
    EXPECT_FALSE(ValueOfReading(garbled)) << garbled;
  }
}

// SignedWordOf reads the same four digits as two's complement, so 8000 is -32768 and lower-case
// 7fff is 32767.
TEST(WordCorrectionsTest, WordsThatDidNotComeBackHaveNoValue) {
  EXPECT_EQ(UnsignedWordOf("FFFF"), 65535);
  EXPECT_EQ(SignedWordOf("FFFF"), -1);
  EXPECT_EQ(SignedWordOf("8000"), -32768);
  EXPECT_EQ(SignedWordOf("7fff"), 32767);
  EXPECT_EQ(UnsignedWordOf("0000"), 0);  // a genuine zero stays valid
  // Three or five digits, a non-hex digit or a sign give no value from either call.
  for (const char* failed : {"", "000", "00000", "00G0", "-001"}) {
    EXPECT_FALSE(UnsignedWordOf(failed)) << failed;
    EXPECT_FALSE(SignedWordOf(failed)) << failed;
  }
}

TEST(WordCorrectionsTest, CurrentSourceMovesByTwelveAndAQuarterPerCount) {
  struct Case {
    const char* name;
    int word;
    double desired, reading;
    const char* expected;
    bool clamped;
  };
  // Each count of difference moves the word by 12.25, rounded half to even. Desired 13564 minus
  // reading 13559 is 5 counts; 5 x 12.25 = 61.25, which rounds to 61 = 0x3D, so the word is 0x8000
  // + 0x3D = 803D. A reading 10 counts high gives -122.5, which rounds to -122, so 32768 - 122 =
  // 32646 = 7F86.
  const Case cases[] = {
      {"worked example", 0x8000, 13564, 13559, "803D", false},
      {"2 counts: 24.5 rounds to 24", 0x8000, 13564, 13562, "8018", false},
      {"6 counts: 73.5 rounds to 74", 0x8000, 13564, 13558, "804A", false},
      {"reading high lowers the word", 0x8000, 13564, 13574, "7F86", false},
      {"above 65535", 0xFFF0, 13564, 13554, "FFFF", true},
      {"below 0", 0x0010, 13564, 13574, "0000", true},
      // Beyond what a 16-bit step holds: the full step is taken, only the word is held.
      {"far too low a reading", 0x0100, 13564, 0, "FFFF", true},
      {"far too high a reading", 0xFF00, 13564, 99999, "0000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WordCorrection w = AdjustCurrentSource(c.word, c.desired, c.reading);
    // Every row here computes; leaving the 16-bit range shows only through Clamped.
    EXPECT_TRUE(w.Computed);
    EXPECT_EQ(w.Word, c.expected);
    EXPECT_EQ(w.Clamped, c.clamped);
  }
}

TEST(WordCorrectionsTest, RatioOffset) {
  struct Case {
    const char* name;
    float word, r0, r1;
    bool computed;
    double value;
    const char* expected;
    bool clamped;
  };
  // Values are held within -32768..32767 and written as 16-bit two's complement, so the ends are
  // 8000 and 7FFF. With r0 = 80000 and r1 = 40000, 5.5 x r0 equals 11 x r1, so nothing is computed
  // and Word stays empty. The last three rows land on .5 and round to the even neighbour: -8057.5
  // gives -8058 (E086), -8564.5 gives -8564 (DE8C) and -782.5 gives -782 (FCF2).
  const Case cases[] = {
      {"worked example", 0, 80010, 80000, true, -239.46, "FF11", false},
      {"equal readings leave the word", 1000, 80000, 80000, true, 1000, "03E8", false},
      {"below -32768", -32700, 80100, 80000, true, -32768, "8000", true},
      {"above 32767", 32700, 80000, 80100, true, 32767, "7FFF", true},
      {"5.5 r0 = 11 r1 divides by zero", 5, 80000, 40000, false, 0, "", false},
      // Ties at .5 that only a double formula with single delta and single value rounds right.
      {"value at a tie", -6912.6865f, 78731, 78684, true, -8057.5, "E086", false},
      {"value held as a single", -9184.7783f, 80236, 80262, true, -8564.5, "DE8C", false},
      {"delta from the whole scale", -1834.283f, 78222, 78265, true, -782.5, "FCF2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WordCorrection w = CorrectRatioOffset(c.word, c.r0, c.r1);
    EXPECT_EQ(w.Computed, c.computed);
    // Value is compared within 0.01 so rows can state it to two places; Word checks the exact
    // rounding.
    EXPECT_NEAR(w.Value, c.value, 0.01);
    EXPECT_EQ(w.Word, c.expected);
    EXPECT_EQ(w.Clamped, c.clamped);
  }
}

TEST(WordCorrectionsTest, RatioGain) {
  struct Case {
    const char* name;
    float word, reference, reading;
    bool computed;
    double value;
    const char* expected;
    bool clamped;
  };
  // Values are held within 0..65535 and written unsigned. 32928.3 rounds to 32928 = 80A0, and
  // 25465.5 goes to the even 25466 = 637A. A zero reading computes nothing and leaves Word empty.
  const Case cases[] = {
      {"worked example", 32768, 16390, 16380, true, 32928.3, "80A0", false},
      {"on the reference", 32768, 16390, 16390, true, 32768, "8000", false},
      {"below 0", 100, 16390, 16800, true, 0, "0000", true},
      {"above 65535", 65000, 16390, 16000, true, 65535, "FFFF", true},
      {"a zero reading divides by zero", 32768, 16390, 0, false, 0, "", false},
      {"value held as a single", 25245.46875f, 44097, 44059, true, 25465.5, "637A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WordCorrection w = CorrectRatioGain(c.word, c.reference, c.reading);
    EXPECT_EQ(w.Computed, c.computed);
    EXPECT_NEAR(w.Value, c.value, 0.05);
    EXPECT_EQ(w.Word, c.expected);
    EXPECT_EQ(w.Clamped, c.clamped);
  }
}

TEST(WordCorrectionsTest, QuasiDiodeGainSteps) {
  // One secant is carried through every call below, so the order of the calls matters.
  QDSecant secant;
  // First step of "J, K, E, N": 106.5 x (-22.2) + 28432 = 26067.7.
  WordCorrection w = QDGainStep(0x6000, -22.2f, 28432.0f, true, secant);
  // 26067.7 rounds to 26068 = 0x65D4.
  EXPECT_EQ(w.Word, "65D4");
  EXPECT_FALSE(w.Clamped);
  // The step stores the word and reading it was given, not the word it produced.
  EXPECT_EQ(secant.PrevValue, 0x6000);
  EXPECT_EQ(secant.PrevReading, -22.2f);

  // The secant through (24576, -22.2) and (26067.7, -2.2) reaches 0 at 26231.8.
  const float gain = static_cast<float>(w.Value);
  // With the flag false the step solves the line through the stored and new pairs for a reading of
  // 0. That gives 26067.7 + 2.2 x (26067.7 - 24576) / 20 = 26231.8, so the word is 26232 = 6678.
  w = QDGainStep(gain, -2.2f, 28432.0f, false, secant);
  EXPECT_NEAR(w.Value, 26231.8, 0.1);
  EXPECT_EQ(w.Word, "6678");

  // The same reading twice: the first-step formula again instead of a division by zero.
  w = QDGainStep(static_cast<float>(w.Value), -2.2f, 28136.0f, false, secant);
  // The stored reading is already -2.2, so the reading difference is zero. The step falls back to
  // 106.5 x reading plus the third argument, here 28136.
  EXPECT_NEAR(w.Value, 106.5 * -2.2 + 28136.0, 0.01);

  // Held within the word, never wrapped.
  EXPECT_EQ(QDGainStep(0, 400.0f, 28432.0f, true, secant).Word, "FFFF");
  // 106.5 x 400 + 28432 = 71032 is held at FFFF, and 106.5 x -300 + 28432 = -3518 is held at 0000.
  EXPECT_TRUE(QDGainStep(0, 400.0f, 28432.0f, true, secant).Clamped);
  EXPECT_EQ(QDGainStep(0, -300.0f, 28432.0f, true, secant).Word, "0000");
}

TEST(WordCorrectionsTest, QuasiDiodeOffsetSteps) {
  struct Case {
    const char* name;
    float offset, reading, target;
    const char* expected;
    float readingUsed;
    bool limited, clamped;
  };
  // The first step moves the offset by about 269.46 per unit of reading above the target. A
  // reading of 0.5 gives 134.73, written 0087, and a reading 0.5 below the target gives FF79.
  // Readings beyond ±25 are limited to ±25 before use. The word is held within -32767..32767, so
  // the low end is 8001.
  const Case cases[] = {
      {"worked example", 0, 0.5f, 0.0f, "0087", 0.5f, false, false},
      {"towards a target", 0, 0.0f, 0.5f, "FF79", 0.0f, false, false},
      {"a reading of 30 counts as 25", 0, 30.0f, 0.0f, "1A51", 25.0f, true, false},
      {"a reading of -30 counts as -25", 0, -30.0f, 0.0f, "E5AF", -25.0f, true, false},
      {"above 32767", 30000, 25.0f, 0.0f, "7FFF", 25.0f, false, true},
      {"below -32767, not -32768", -30000, -25.0f, 0.0f, "8001", -25.0f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDSecant secant;
    const QDOffsetCorrection o = QDOffsetStep(c.offset, c.reading, c.target, true, secant);
    EXPECT_EQ(o.Word.Word, c.expected);
    EXPECT_EQ(o.Reading, c.readingUsed);
    EXPECT_EQ(o.ReadingLimited, c.limited);
    EXPECT_EQ(o.Word.Clamped, c.clamped);
    // The secant remembers the limited reading, not the one passed in.
    EXPECT_EQ(secant.PrevReading, c.readingUsed);
  }

  // A secant step through the two last (word, reading) pairs; a reading that did not move falls back.
  QDSecant secant;
  QDOffsetCorrection o = QDOffsetStep(0, 0.5f, 0.0f, true, secant);
  o = QDOffsetStep(static_cast<float>(o.Word.Value), 0.1f, 0.0f, false, secant);
  // The secant through (0, 0.5) and (134.73, 0.1) reaches the target 0 at 134.73 + 0.1 x 134.73 /
  // 0.4, about 168.4.
  EXPECT_NEAR(o.Word.Value, 134.73 - 0.1 * 134.73 / -0.4, 0.05);
  const float before = static_cast<float>(o.Word.Value);
  // The reading stays 0.1, so the step falls back to the fixed slope of 1 / 0.003711, about 269.5
  // per unit.
  o = QDOffsetStep(before, 0.1f, 0.0f, false, secant);
  EXPECT_NEAR(o.Word.Value, before + 0.1 / 0.003711, 0.05);
}

}  // namespace
}  // namespace tarvix
