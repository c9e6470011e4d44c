#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "procedures/ResistorTrimArithmetic.h"
#include "procedures/WordCorrections.h"
#include "procedures/ZeroAdjustPage.h"

namespace tarvix {
namespace {

TEST(R13R14Resistors, TheBracketTablePicksTheRowByTheDeviationAndTheColumnsByItsSign) {
  struct Case {
    float plus, minus;
    bool error;
    int r13, r14;
  };
  // clang-format off
  const Case cases[] = {
      {80000, 80030,  false,    0,    0},  // dev 30/80000: row 0
      {80000, 80000,  false,    0,    0},  // no deviation: the positive side of row 0
      {80000, 80100,  false, 1000,  100},  // +0.00125: row 2
      {80000, 79900,  false,  100, 1000},  // -0.00125: row 2, R13 and R14 exchanged
      {80000, 80240,  false,    0,  100},  // +0.003: row 5
      {80000, 79760,  false, 1100,    0},  // -0.003: row 5, not the mirror of its positive side
      {80000, 80060,  false,    0, 1000},  // +0.00075: row 1
      {80000, 80900,  false,    0,    1},  // +0.01125: row 12
      // At a threshold the deviation in single precision decides the row.
      {80000, 80960,  false,    0,    1},  // +0.012 is 0.01199996: row 12, no error
      {80000, 79960,  false, 1000,    0},  // -0.0005 is 0.00050002: row 1
      {80000, 80200,  false,  100,   10},  // +0.0025 is 0.00250006: row 4
      {80000, 80440,  false,    0,   10},  // +0.0055 is 0.00549996: row 7
      {80000, 79100,  false,    1,    0},  // -0.01125: row 12
      {80000, 81000,  true,     0,    0},  // +0.0125: beyond the table
      {80000, 79000,  true,     0,    0},  // -0.0125
      {0,     80000,  true,     0,    0},  // no +200 mV reading: nothing to divide by
      {80000, 0,      true,     0,    0},  // -1: beyond the table
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.plus << " / " << c.minus);
    const R13R14Resistors r = ComputeR13R14Resistors(c.plus, c.minus);
    EXPECT_EQ(r.Error, c.error);
    if (!c.error) {
      EXPECT_EQ(r.R13Code, c.r13);
      EXPECT_EQ(r.R14Code, c.r14);
    }
  }
}

TEST(R13R14Resistors, EveryRowButFiveMirrorsItsPositiveSide) {
  for (int i = 0; i < R1314Rows; ++i) {
    SCOPED_TRACE(i);
    if (i == 5) continue;
    EXPECT_EQ(R13CodeNeg[static_cast<std::size_t>(i)], R14CodePos[static_cast<std::size_t>(i)]);
    EXPECT_EQ(R14CodeNeg[static_cast<std::size_t>(i)], R13CodePos[static_cast<std::size_t>(i)]);
  }
}

TEST(R13R14Resistors, ResistorTextNamesEachResistorOfTheCode) {
  const std::pair<int, const char*> cases[] = {
      {0, "Nothing"},        {1, "1M"},           {10, "2M"},           {100, "4.3M"},
      {110, "4.3M and 2M"},  {1000, "10M"},       {1010, "10M and 2M"}, {1100, "10M and 4.3M"},
      {1111, "10M and 4.3M and 2M and 1M"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(ResistorText(code), text) << code;
}

TEST(ZeroAdjustArithmetic, TheRecommendedReadingIsTheMeanRoundedHalfToEven) {
  EXPECT_EQ(ZeroAdjustPage::RecommendedReading(3980, 4021), "4000");
  EXPECT_EQ(ZeroAdjustPage::RecommendedReading(3981, 4022), "4002");
  EXPECT_EQ(ZeroAdjustPage::RecommendedReading(3980, 4020), "4000");
  EXPECT_EQ(ZeroAdjustPage::RecommendedReading(-5, 2), "-2");
}

TEST(GuidedReadings, OnlyATextWithDigitsIsANumber) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"80000", 80000.0}, {" -4021", -4021.0}, {"+79990", 79990.0}, {"", std::nullopt},
      {"----", std::nullopt}, {" OL ", std::nullopt},
  };
  for (const auto& [reading, counts] : cases) EXPECT_EQ(CountsOfReading(reading), counts) << '"' << reading << '"';
}

}  // namespace
}  // namespace tarvix
