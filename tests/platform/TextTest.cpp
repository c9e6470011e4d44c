/*
 * Checks the text helpers one at a time: half-to-even rounding, reading a leading number,
 * hash-and-zero patterns, hex digits and parsing, trimming, and UTF-8 character counts. Most tests
 * run a table of inputs through one helper and name the failing input.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace tarvix::text {
namespace {

TEST(TextTest, RoundingTakesHalvesToEven) {
  const struct {
    double in;
    std::int64_t out;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}, {1.5, 2}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(TextTest, ValReadsTheLeadingNumber) {
  const struct {
    const char* in;
    double out;
  } cases[] = {
      {"  12.5V", 12.5}, {"-0.75", -0.75}, {"abc", 0},     {"", 0},         {"1.2.3", 1.2},
      {"&HFFFF", -1},    {"&H7FFF", 32767}, {"1E3x", 1000}, {"80000.", 80000}, {"+5", 5}, {".5", 0.5}, {"-.25", -0.25}, {"1e400", 0},
  };
  // The cases show that "&HFFFF" reads as a signed 16-bit -1, and that an overflowing "1e400"
  // gives 0.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.in), c.out) << c.in;
}

TEST(TextTest, PatternsDropLeadingAndTrailingZerosOfHashPlaceholders) {
  const struct {
    double value;
    const char* pattern;
    const char* out;
  } cases[] = {
      {1, "##.##", "1."},       {0.9995, "#.####", ".9995"}, {12.345, "##.##", "12.35"},
      {0.5, "#0.0", "0.5"},     {-3.25, "####0.0", "-3.3"},  {200, "####0.0", "200.0"},
      {0, "####0.0", "0.0"},    {123456, "######", "123456"}, {0, "######", ""},
      {0.15, "#0.0", "0.2"},    {-0.04, "#0.0", "0.0"},     {65535.5, "0.0000", "65535.5000"},
      {2.675, "0.00", "2.68"},
  };
  // A pattern of hashes only prints nothing for zero, and a trailing point is kept when all
  // decimals drop.
  for (const auto& c : cases) EXPECT_EQ(FormatPattern(c.value, c.pattern), c.out) << c.value << " " << c.pattern;
}

TEST(TextTest, HexGivesTheLastDigitsOfTheTwosComplement) {
  // Worked example: 65536 - 1504 = 64032, which is 0xFA20.
  EXPECT_EQ(HexDigits(-1504, 4), "FA20");
  EXPECT_EQ(HexDigits(0x1F, 4), "001F");
  EXPECT_EQ(HexDigits(-1, 6), "FFFFFF");
  EXPECT_TRUE(IsHex("0a1F", 4));
  EXPECT_FALSE(IsHex("0A1G", 4));
  EXPECT_FALSE(IsHex("0A1", 4));
  EXPECT_EQ(ParseHex("FA20"), 0xFA20u);
  EXPECT_EQ(ParseHex("x1"), std::nullopt);
}

TEST(TextTest, TrimDropsOuterBlanksOnly) {
  EXPECT_EQ(Trim("  2 V, 0 Hz "), "2 V, 0 Hz");
  EXPECT_EQ(Trim("   "), "");
  // Tabs and carriage returns count as content; only spaces are dropped.
  EXPECT_EQ(Trim("\t1\r"), "\t1\r");
}

TEST(TextTest, CharacterCountCountsUtf8Characters) {
  EXPECT_EQ(CharacterCount(""), 0u);
  EXPECT_EQ(CharacterCount("unit.vfy"), 8u);
  EXPECT_EQ(CharacterCount("pr\xC3\xBC" "f.vfy"), 8u);  // "prüf.vfy"
  // The euro sign is three bytes and the emoji four, yet each counts once.
  EXPECT_EQ(CharacterCount("\xE2\x82\xAC\xF0\x9F\x98\x80"), 2u);
}

}  // namespace
}  // namespace tarvix::text
