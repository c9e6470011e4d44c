/*
 * Checks how RangeMeasurement takes a step from the tables and talks to the meter about it.
 * SelectRange copies the step's plan into the Step fields and decides how the word is computed.
 * ApplyRangeConfig and ApplyVFRangeConfig send the configuration and then read the step's word
 * back into GetRangeCalWord. Each test runs on RangeFixture, so what reaches the meter is read
 * from the emulator's command log.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/links/RangeFixture.h"

namespace tarvix {
namespace {

using Commands = std::vector<std::string>;

// An empty subclass gives these tests their own suite name on RangeFixture.
class RangeStepTest : public RangeFixture {};

// One selection: the board and tab for selectBoard, the button and code for SelectRange, and then
// the values expected afterwards.
struct SelectCase {
  const char* name;
  int scType, tab, button, code;
  std::int32_t address;
  const char* input;
  std::int32_t counts;
  const char* rangeCode;
  int scale;
  bool bipolar, isSigned, ratio, triple;
  float weight;
};

TEST_F(RangeStepTest, SelectRangeCopiesThePlanAndDecidesHowTheWordIsComputed) {
  const SelectCase cases[] = {
      // name                  t  tab  k  code  word   input             counts  rc   scale bip    sgn    ratio  triple w
      {"DC 200 mV",            0, 0,  3,  3,   0x19, "200 mV",          80000, "60", 4,  true,  false, true,  false, 1.0f},
      {"DC GND",               0, 0,  2,  2,   0x1A, "0 V",             0,     "60", 10, false, true,  false, false, 1.0f},
      {"DC 2 V",               0, 0,  4,  5,   0x20, "2 V",             80000, "61", 4,  true,  false, true,  false, 1.0f},
      {"AC 2 V",               1, 1,  2,  5,   0x20, "1.8 V, 300 Hz",   72000, "81", 4,  false, false, true,  false, 1.0f},
      {"AC GND at 100 mV",     1, 1,  1,  2,   0x1A, "100 mV, 300 Hz",  4000,  "81", 4,  false, true,  false, false, 1.0f},
      {"LC OFF",               2, 2,  3,  18,  0x1E, "0 V",             0,     "D0", 10, false, true,  false, false, 1.0f},
      {"TC 17.475 mV",         3, 3,  5,  54,  0x24, "17.475 mV",       60000, "65", 4,  true,  false, true,  true,  1.0f},
      {"Temp 75.6 mV",         7, 3,  3,  26,  0x21, "75.6 mV",         80000, "60", 4,  true,  false, false, true,  1.0f},
      {"RTD Pt100",            8, 0,  3,  55,  0x25, "345.28 OHM",      12920, "50", 1,  false, false, true,  true,  0.6444f},
      {"RTD 20 Ohms",          8, 0,  4,  56,  0x1F, "20 OHM",          80000, "E0", 4,  false, false, true,  true,  1.0f},
  };
  // Every case runs on the same fixture, so each field checked here must be set by SelectRange
  // itself and not left over from the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    selectBoard(c.scType, c.tab);
    // The weight is reset before each case so the Pt100 row's 0.6444 cannot carry into the next
    // row. Rows expecting 1.0 therefore pass whether SelectRange writes 1 or leaves the weight
    // alone.
    range.StepRatioWeight = 1.0f;
    range.SelectRange(c.button, c.code);
    EXPECT_EQ(range.StepAddress, c.address);
    EXPECT_EQ(range.GetRangeInput(), c.input);
    EXPECT_EQ(range.GetRangeNominalCounts(), c.counts);
    EXPECT_EQ(range.DesiredCounts, static_cast<float>(c.counts));
    EXPECT_EQ(range.StepRangeCode, c.rangeCode);
    EXPECT_EQ(range.StepScale, c.scale);
    EXPECT_EQ(range.GetRangeBipolar(), c.bipolar);
    EXPECT_EQ(range.StepSigned, c.isSigned);
    // Signed steps take the 16-bit signed limits and the others the unsigned ones, for example
    // -32768..32767 against 0..65535.
    EXPECT_EQ(range.StepWordLow, c.isSigned ? -32768 : 0);
    EXPECT_EQ(range.StepWordHigh, c.isSigned ? 32767 : 65535);
    EXPECT_EQ(range.StepRatioMode, c.ratio);
    EXPECT_EQ(range.StepTripleWord, c.triple);
    // Weight and rest are checked only for ratio steps and always add up to 1; for Pt100 that is
    // 0.6444 + 0.3556.
    if (c.ratio) {
      EXPECT_FLOAT_EQ(range.StepRatioWeight, c.weight);
      EXPECT_FLOAT_EQ(range.StepRatioRest, 1.0f - c.weight);
    }
    // Gain and filter are compared with the tables' own lookups, so this holds for any table
    // contents; the next test pins actual values.
    EXPECT_EQ(range.GainSlope, tables.CalibWords.GetGain(c.scType, c.address));
    EXPECT_EQ(range.StepFilterCode, tables.Plans.FilterForButton(c.button));
    EXPECT_EQ(meter.Simulator.SimReadingNoise, 20.0f);
  }
}

// Fixes the plan values for button 3, code 3 on the board that InitTables leaves selected.
TEST_F(RangeStepTest, PlanValuesOfTheDcReferenceStep) {
  range.SelectRange(3, 3);
  EXPECT_FLOAT_EQ(range.GainSlope, 3.296f);
  EXPECT_EQ(range.StepFilterCode, "00108");
  EXPECT_EQ(range.GetRangeIndex(), 0);
}

// Each VF step on board 4 names both the input at its top and the input at its zero, and none of
// them is bipolar.
TEST_F(RangeStepTest, VFStepsNameTheirZeroInput) {
  selectBoard(4, 4);
  const std::tuple<int, int, const char*, const char*, std::int32_t> cases[] = {
      {2, 33, "20 mA", "4 mA", 0xC3}, {3, 34, "1 mA", "0 mA", 0xC6}, {4, 35, "10 V", "0 V", 0xC9}};
  for (const auto& [k, code, high, zero, address] : cases) {
    range.SelectRange(k, code);
    EXPECT_EQ(range.GetRangeHighInput(), high);
    EXPECT_EQ(range.GetRangeZeroInput(), zero);
    EXPECT_EQ(range.StepAddress, address);
    EXPECT_FALSE(range.GetRangeBipolar());
  }
}

// The word set with SetWord comes back as four hex digits once the configuration commands have
// gone out.
TEST_F(RangeStepTest, ApplyRangeConfigWritesTheStepsConfigurationThenReadsItsWord) {
  emulator.SetWord(0x19, 0x52A7);
  range.SelectRange(3, 3);  // DC "REF (200 mV)"
  range.ApplyRangeConfig();
  EXPECT_EQ(emulator.Commands(), (Commands{"G130", "W21100280060Z", "W305000000100004", "X119"}));
  EXPECT_EQ(range.GetRangeCalWord(), "52A7");
}

// The emulator replies first with the options byte and then with the garbled word. After the
// scripted replies run out it answers from SetWord, so the second read of the word succeeds.
TEST_F(RangeStepTest, AWordThatDoesNotComeBackIsReadOnceMore) {
  emulator.SetWord(0x19, 0x52A7);
  range.SelectRange(3, 3);
  emulator.ScriptNextReply("00\r");    // the options byte
  emulator.ScriptNextReply("52?7\r");  // the word, garbled
  range.ApplyRangeConfig();
  EXPECT_EQ(range.GetRangeCalWord(), "52A7");
  EXPECT_EQ(sent("X119"), 2);
}

// With both word reads unusable the word stays empty, and the read is still tried only twice.
TEST_F(RangeStepTest, AWordThatFailsTwiceLeavesNoPresentWordAndNothingIsComputedFromIt) {
  range.SelectRange(3, 3);
  emulator.ScriptNextReply("00\r");
  emulator.ScriptNextReply("52?7\r");
  emulator.ScriptNextReply("52A\r");
  range.ApplyRangeConfig();
  EXPECT_EQ(range.GetRangeCalWord(), "");
  EXPECT_EQ(sent("X119"), 2);

  // Endpoint 0 has a reading, so the only reason left for the refusal is the missing word.
  range.EndpointValues = {79000.0f, 0.0f};
  range.EndpointHasReading = {true, false};
  const auto writesBefore = wordWrites().size();
  EXPECT_EQ(range.ComputeRangeCalWord(true), "");
  EXPECT_EQ(range.LastCalWordResult, RangeMeasurement::CalWordResult::NoPresentWord);
  EXPECT_EQ(wordWrites().size(), writesBefore);
}

// A new selection must not keep the previous step's word or its readings.
TEST_F(RangeStepTest, SelectingARangeForgetsTheWordAndReadingsOfTheLastOne) {
  emulator.SetWord(0x19, 0x52A7);
  range.SelectRange(3, 3);
  range.ApplyRangeConfig();
  range.EndpointHasReading = {true, true};
  range.SelectRange(4, 5);
  EXPECT_EQ(range.GetRangeCalWord(), "");
  EXPECT_EQ(range.EndpointHasReading, (std::array<bool, 2>{false, false}));
}

// The three VF words come back as one string of twelve hex digits.
TEST_F(RangeStepTest, ApplyVFRangeConfigSetsTheVFRangeAndReadsTheThreeWords) {
  selectBoard(4, 4);
  emulator.SetWordsHex(0xC3, "FF77451428F6");
  range.SelectRange(2, 33);  // 4-20 mA
  range.ApplyVFRangeConfig();
  EXPECT_EQ(emulator.Commands(), (Commands{"W11C0081Z", "W20700009C40", "X3C3"}));
  EXPECT_EQ(range.GetRangeCalWord(), "FF77451428F6");

  // The first apply sent three commands, so index 4 is the second command of the second apply.
  range.SelectRange(3, 34);  // 0-1 mA
  range.ApplyVFRangeConfig();
  EXPECT_EQ(emulator.Commands().at(4), "W20700000000");
}

// There is one nominal string for each VF range index from 0 to 2; any other index, negative
// included, gives an empty string.
TEST(NominalVFWordsTest, OneNominalValuePerVFRange) {
  EXPECT_EQ(RangeMeasurement::NominalVFWords(0), "FF77451428F6");
  EXPECT_EQ(RangeMeasurement::NominalVFWords(1), "FFD9B8100000");
  EXPECT_EQ(RangeMeasurement::NominalVFWords(2), "FFD9B81028F6");
  EXPECT_EQ(RangeMeasurement::NominalVFWords(3), "");
  EXPECT_EQ(RangeMeasurement::NominalVFWords(-1), "");
}

}  // namespace
}  // namespace tarvix
