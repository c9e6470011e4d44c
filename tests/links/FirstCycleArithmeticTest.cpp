#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "links/FirstCycleArithmetic.h"

namespace tarvix::firstcycle {
namespace {

// A record whose delta word is `delta` and whose level word is `level`; they share character 3, so the level's low
// byte must be the delta's high byte.
std::string record(int delta, int level = -1) {
  const int high = level < 0 ? 0 : level >> 8;
  return std::string{'#', static_cast<char>(high), static_cast<char>(delta >> 8), static_cast<char>(delta & 0xFF)};
}

TEST(FirstCycleArithmeticTest, DeltaWrapsIntoSixteenBitsAndFlagsBigDifferences) {
  struct Case {
    int a, b;
    std::int32_t delta;
    bool error;
  };
  const Case cases[] = {
      {0x0010, 0xFFF0, 32, false},      // -65504, wrapped
      {0xFFF0, 0x0010, -32, false},     // 65504, wrapped
      {0x0000, 0x1389, -5001, true},
      {0x1389, 0x0000, 5001, true},
      {0x1388, 0x0000, 5000, false},    // 5000 itself is no error
      {0x0000, 0x1388, -5000, false},
      {0x8000, 0x0000, -32768, true},   // 32768 is taken down
      {0x1234, 0x1234, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " - " + std::to_string(c.b));
    bool error = false;
    EXPECT_EQ(FirstCycleDelta(record(c.a), record(c.b), error), c.delta);
    EXPECT_EQ(error, c.error);
  }
  bool error = true;  // an error already found stays found
  FirstCycleDelta(record(5), record(3), error);
  EXPECT_TRUE(error);
}

TEST(FirstCycleArithmeticTest, LevelWordIsCharactersTwoAndThree) {
  EXPECT_EQ(FirstCycleWord(std::string{'!', '\x12', '\x34', '\x56'}), 0x1234);
  EXPECT_EQ(FirstCycleWord(std::string{'#', '\xFE', '\xE8', '\x00'}), 0xFEE8);  // unsigned
  EXPECT_EQ(FirstCycleWord(""), 0);
}

TEST(FirstCycleArithmeticTest, AverageAddsAHalfCountAndRoundsHalvesToEven) {
  struct Case {
    std::int32_t sum;
    float average;
  };
  const Case cases[] = {{10, 2}, {12, 3}, {0, 0}, {5, 2}, {-3, 0}, {-8, -1}, {-13, -2}, {7560, 1512}, {25, 6}};
  for (const Case& c : cases) EXPECT_EQ(FirstCycleAverage(c.sum), c.average) << c.sum;
}

// Fifteen groups in five passes of three: the first group of a pass feeds columns 1, 2, 7 and 10, the second 3, 4
// and 8, the third 5, 6 and 9.
TEST(FirstCycleArithmeticTest, GroupsFoldIntoTheirColumns) {
  GroupRecords groups;
  for (int g = 0; g < Groups; ++g) {
    const int pass = g / 3 + 1;
    const int position = g % 3;
    const int level = 0x0100 * (position + 1);  // low byte 0: the delta words' high byte
    groups[static_cast<std::size_t>(g)] = {record(10 * (position + 1) * pass + 7), record(7, level),
                                           record(100 * (position + 1) * pass + 7), record(7, 0x0A00)};
  }
  bool error = false;
  const auto sums = FoldFirstCycleGroups(groups, error);
  EXPECT_FALSE(error);
  // Each column sums pass 1..5: 10 (1+2+3+4+5) = 150 for column 1, and so on.
  EXPECT_EQ(sums, (std::array<std::int32_t, Columns>{150, 1500, 300, 3000, 450, 4500, 5 * 0x100, 5 * 0x200,
                                                     5 * 0x300, 5 * 0x0A00}));

  groups[14][3] = record(1507 + 5001);  // the third group of the last pass, records 3 and 4
  FoldFirstCycleGroups(groups, error);
  EXPECT_TRUE(error);
}

using Row = std::array<float, CorrectionRows>;

// Five points at levels 256 counts apart around column 10 (1000), whose columns 1..6 move by m(k) for every 256
// counts of level from b(k) (down on odd k): the arithmetic is to find m(k) and b(k) again.
Averages points(const Row& slopes, const Row& offsets) {
  Averages a{};
  for (std::size_t i = 0; i < 5; ++i) {
    const float steps = 2.0f - static_cast<float>(i);  // level above column 10, in 256 counts
    for (std::size_t k = 0; k < 6; ++k) a[i][k] = offsets[k] + (k % 2 == 0 ? -1.0f : 1.0f) * slopes[k] * steps;
    for (std::size_t j = 6; j < 9; ++j) a[i][j] = 1000 + 256 * steps;
    a[i][9] = 1000;
  }
  return a;
}
Row all(float value) { return {value, value, value, value, value, value}; }

Averages fivePoints() { return points({2, 4, 2, 4, 2, 4}, {10, 14, 20, 30, 16, 20}); }

TEST(FirstCycleArithmeticTest, CorrectionFindsSlopesAndOffsets) {
  const struct {
    const char* name;
    Averages averages;
    int steps;
    Row m, b;
    std::int64_t wholeM, wholeB;
    const char* word;
  } cases[] = {
      // M = 18 / 6 = 3 and B = 134 / (8 x 3) = 5.58, rounded 6.
      {"five points on lines", fivePoints(), 5, {2, 4, 2, 4, 2, 4}, {10, 14, 20, 30, 16, 20}, 3, 6, "0306"},
      // Three points off a straight line, the level columns 7, 8 and 9 stepping by 256, 512 and 128 counts: the
      // middle point of row 2 lies 72 above the line through the outer ones. m(2) is the mean of the two pairs (-69
      // and 75), b(2) the mean of its three points (-12, 60, -12); the sum of the rows' M is 15 and the weighted sum
      // of their B 60, so both M (2.5) and B (60 / 24) sit on a half and round up.
      {"three points off a line",
       {{
           {6, -6, -4, 17, 4, 4, 1512, 2024, 1256, 1000},
           {8, 63, 0, 11, 5, 2.5f, 1256, 1512, 1128, 1000},
           {10, -12, 4, 5, 6, 1, 1000, 1000, 1000, 1000},
       }},
       3, {2, 3, 2, 3, 2, 3}, {10, 12, 4, 5, 6, 1}, 3, 3, "0303"},
      // As above, but column 7 steps by 512 then 256 counts and the point off row 2's line is the first, 24 above
      // it: m(2) is the mean of 15 and 3, and b(2) the mean of 18, 6 and 12. With even steps the first and last
      // t(i) would agree, and a mean that left out the first point would go unseen. M = 21 / 6 rounds up to 4,
      // B = 60 / 32 to 2.
      {"first point off a line",
       {{
           {4, 45, -4, 17, 4, 4, 1768, 2024, 1256, 1000},
           {8, 15, 0, 11, 5, 2.5f, 1256, 1512, 1128, 1000},
           {10, 12, 4, 5, 6, 1, 1000, 1000, 1000, 1000},
       }},
       3, {2, 9, 2, 3, 2, 3}, {10, 12, 4, 5, 6, 1}, 4, 2, "0402"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    const Correction c = ComputeCorrection(t.averages, t.steps);
    EXPECT_EQ(c.RowM, t.m);
    EXPECT_EQ(c.RowB, t.b);
    EXPECT_TRUE(c.Valid);
    EXPECT_EQ(c.M, t.wholeM);
    EXPECT_EQ(c.B, t.wholeB);
    EXPECT_EQ(c.Word, t.word);
  }
}

TEST(FirstCycleArithmeticTest, ThreePointsUseOnlyTheirRows) {
  Averages a = fivePoints();
  a[3].fill(99999);
  a[4].fill(99999);  // rows past the step count are never read
  const Correction c = ComputeCorrection(a, 3);
  EXPECT_EQ(c.Word, "0306");
}

TEST(FirstCycleArithmeticTest, WholeValuesAndTheirBytes) {
  struct Case {
    const char* name;
    float slope;   // every m(k)
    float offset;  // every b(k)
    std::string word;
    bool valid;
  };
  const Case cases[] = {
      {"M 2.49 rounds down", 2.49f, 40, "0214", true},  // B = 40 / 2
      {"negative B", 2, -40, "02EC", true},
      {"M 0 gives B 0", 0, 500, "0000", true},
      {"M -3", -3, 24, "FDF8", true},
      {"M 127", 127, 0, "7F00", true},
      {"M 128 is no byte", 128, 0, "", false},
      {"M -129 is no byte", -129, 0, "", false},
      {"B 128 is no byte", 1, 128, "", false},
      {"B -128 fits", 1, -128, "0180", true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const Correction c = ComputeCorrection(points(all(t.slope), all(t.offset)), 5);
    EXPECT_EQ(c.Valid, t.valid);
    EXPECT_EQ(c.Word, t.word);
  }
}

TEST(FirstCycleArithmeticTest, AZeroDivisorGivesNoCorrection) {
  Averages a = fivePoints();
  for (auto& point : a) point[6] = 1000;  // column 7 never moves: rows 1 and 2 have no slope
  const Correction c = ComputeCorrection(a, 5);
  EXPECT_FALSE(c.Valid);
  EXPECT_TRUE(c.Word.empty());
  EXPECT_TRUE(std::isnan(c.RowM[0]));
  EXPECT_EQ(c.RowM[2], 2);
}

}  // namespace
}  // namespace tarvix::firstcycle
