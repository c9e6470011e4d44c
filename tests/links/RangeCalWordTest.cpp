#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Text.h"
#include "tests/links/RangeFixture.h"

namespace tarvix {
namespace {

using Commands = std::vector<std::string>;
using Result = RangeMeasurement::CalWordResult;

// The arithmetic of one trial on DC word 0x20, the record set up by hand for each case.
class RangeCalWordTest : public RangeFixture {
 protected:
  RangeCalWordTest() { range.SelectRange(4, 5); }  // DC "2 V", word 0x20

  void ratioStep(float weight) {
    range.StepRatioMode = true;
    range.StepRatioWeight = weight;
    range.StepRatioRest = 1.0f - weight;
    limits(false);
  }
  void secantStep(bool isSigned, float slope) {
    range.StepRatioMode = false;
    range.GainSlope = slope;
    limits(isSigned);
  }
  void limits(bool isSigned) {
    range.StepSigned = isSigned;
    range.StepWordLow = isSigned ? -32768 : 0;
    range.StepWordHigh = isSigned ? 32767 : 65535;
  }
  // The readings of a trial: one on a unipolar step, the test point's and its negative's on a bipolar one.
  void readings(float e0, std::optional<float> e1 = std::nullopt) {
    range.StepBipolar = e1.has_value();
    range.EndpointValues = {e0, e1.value_or(0.0f)};
    range.EndpointHasReading = {true, e1.has_value()};
  }
  std::string trial(const std::string& present, float desired, bool first = true) {
    range.StepCalWord = present;
    range.DesiredCounts = desired;
    return range.ComputeRangeCalWord(first);
  }
};

TEST_F(RangeCalWordTest, GainWordValueBySignedness) {
  const std::tuple<const char*, float, float> cases[] = {
      {"FFFB", 65531.0f, -5.0f}, {"7FFF", 32767.0f, 32767.0f}, {"8000", 32768.0f, -32768.0f},
      {"52a7", 21159.0f, 21159.0f}, {"", 0.0f, 0.0f}, {"12G4", 0.0f, 0.0f}};
  for (const auto& [word, unsignedValue, signedValue] : cases) {
    range.StepSigned = false;
    EXPECT_EQ(range.GainWordValue(word), unsignedValue) << word;
    range.StepSigned = true;
    EXPECT_EQ(range.GainWordValue(word), signedValue) << word;
  }
}

TEST_F(RangeCalWordTest, RatioModeScalesTheWordPlusItsOffset) {
  ratioStep(1.0f);
  readings(79000.0f);
  // (30000 + 229376) / 0.9875 - 229376 = 33283.49
  EXPECT_EQ(trial("7530", 80000.0f), "8203");
  EXPECT_EQ(range.LastCalWordResult, Result::Written);
  EXPECT_FALSE(range.RangeCalWordClipped);
  EXPECT_EQ(wordWrites(), Commands{"W1208203"});
  EXPECT_EQ(emulator.Word(0x20), 0x8203);
  EXPECT_EQ(range.GetRangeCalWord(), "8203");
  EXPECT_EQ(range.FirstTrialWord, 30000.0f);
  EXPECT_EQ(range.FirstTrialSpan, 79000.0f);
}

// The Pt100 weight with a reading far below the desired one: the offset 229376 then moves the word by about a third
// of a count per unit, and each case sits close enough to a half that an offset one off rounds it the other way.
TEST_F(RangeCalWordTest, RatioModeWithAWeightPinsTheWordOffset) {
  const struct {
    const char* present;
    const char* expected;  // exact value
  } cases[] = {
      {"0246", "AEC6"},  // (582 + 229376) / (0.6444 x 0.75 + 0.3556) - 229376 = 44742.489
      {"0123", "AD6C"},  // (291 + 229376) / 0.8389 - 229376 = 44395.606
  };
  for (const auto& c : cases) {
    ratioStep(0.6444f);
    readings(60000.0f);
    EXPECT_EQ(trial(c.present, 80000.0f), c.expected) << c.present;
  }
}

TEST_F(RangeCalWordTest, ABipolarSpanIsTheMeanOfTheTwoMagnitudes) {
  ratioStep(1.0f);
  readings(80010.0f, -79990.0f);
  EXPECT_EQ(trial("7530", 80000.0f), "7530");  // span 80000: nothing to correct
  EXPECT_EQ(range.FirstTrialSpan, 80000.0f);
}

TEST_F(RangeCalWordTest, SecantModeStepsAlongTheLearnedSlopeThenTheSecant) {
  secantStep(true, 0.5f);
  readings(40.0f);
  EXPECT_EQ(trial("000A", 0.0f), "FFF6");  // 10 + (0 - 40) x 0.5 = -10

  secantStep(true, 2.0f);
  readings(100.0f);
  EXPECT_EQ(trial("03E8", 0.0f, true), "0320");  // 1000 - 100 x 2 = 800
  readings(10.0f);
  // The secant through (100, 1000) and (10, 800): 800 - 10 x 200/90 = 777.8
  EXPECT_EQ(range.ComputeRangeCalWord(false), "030A");
  // An unchanged span falls back to the learned slope: 778 - 10 x 2
  EXPECT_EQ(range.ComputeRangeCalWord(false), "02F6");
}

TEST_F(RangeCalWordTest, TheNewWordIsRoundedHalvesToEvenAndClampedToTheWordsRange) {
  struct Case {
    bool isSigned;
    const char* present;
    float slope, desired;
    const char* word;
    bool clipped;
  };
  const Case cases[] = {
      {false, "0000", 0.5f, 5.0f, "0002", false},       // 2.5
      {false, "0000", 0.5f, 7.0f, "0004", false},       // 3.5
      {false, "0000", 1.0f, 70000.0f, "FFFF", true},
      {false, "0000", 1.0f, -10.0f, "0000", true},
      {true, "0000", 1.0f, -40000.0f, "8000", true},
      {true, "0000", 1.0f, 40000.0f, "7FFF", true},
      {false, "FFFF", 0.1f, 4.0f, "FFFF", false},       // 65535.4 rounds onto the limit
      {false, "FFFF", 0.1f, 5.0f, "FFFF", true},        // 65535.5 rounds past it
      {false, "0000", 1.0f, 3.0e38f, "FFFF", true},     // far beyond any integer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.present) + " + " + std::to_string(c.desired));
    secantStep(c.isSigned, c.slope);
    readings(0.0f);
    EXPECT_EQ(trial(c.present, c.desired), c.word);
    EXPECT_EQ(range.RangeCalWordClipped, c.clipped);
    EXPECT_EQ(range.LastCalWordResult, Result::Written);
  }
}

TEST_F(RangeCalWordTest, NoNumberFromTheArithmeticKeepsThePresentWord) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"a reading of 0 on a ratio step", [&] { ratioStep(1.0f); readings(0.0f); range.DesiredCounts = 80000.0f; }},
      {"desired 0 on a ratio step", [&] { ratioStep(1.0f); readings(79000.0f); range.DesiredCounts = 0.0f; }},
      {"a slope that is no number", [&] { secantStep(false, NAN); readings(79000.0f); range.DesiredCounts = 1.0f; }},
  };
  for (const auto& [name, setUp] : cases) {
    SCOPED_TRACE(name);
    range.StepCalWord = "7530";
    setUp();
    range.RangeCalWordClipped = false;
    EXPECT_EQ(range.ComputeRangeCalWord(true), "7530");
    EXPECT_EQ(range.LastCalWordResult, Result::NotComputable);
    EXPECT_TRUE(range.RangeCalWordClipped);
    EXPECT_EQ(range.GetRangeCalWord(), "7530");
  }
  EXPECT_EQ(wordWrites(), Commands{});
}

TEST_F(RangeCalWordTest, NothingIsComputedWithoutThePresentWordOrTheReadings) {
  ratioStep(1.0f);
  readings(79000.0f);
  EXPECT_EQ(trial("", 80000.0f), "");
  EXPECT_EQ(range.LastCalWordResult, Result::NoPresentWord);

  readings(79000.0f);
  range.EndpointHasReading[0] = false;
  EXPECT_EQ(trial("7530", 80000.0f), "");
  EXPECT_EQ(range.LastCalWordResult, Result::NoReading);

  readings(80010.0f, -79990.0f);
  range.EndpointHasReading[1] = false;  // a turnover step needs both
  EXPECT_EQ(trial("7530", 80000.0f), "");
  EXPECT_EQ(range.LastCalWordResult, Result::NoReading);
  EXPECT_EQ(wordWrites(), Commands{});
}

TEST_F(RangeCalWordTest, EachComputedWordNarrowsTheSimulatedScatter) {
  ratioStep(1.0f);
  readings(79000.0f);
  trial("7530", 80000.0f);
  EXPECT_FLOAT_EQ(meter.Simulator.SimReadingNoise, 16.0f);
  trial("", 80000.0f);
  EXPECT_FLOAT_EQ(meter.Simulator.SimReadingNoise, 16.0f);
}

// --- Writing the word ----------------------------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  std::int32_t address;
  bool triple;
  Commands writes;
  std::vector<int> words;  // the words that hold 1234 afterwards
};

TEST_F(RangeCalWordTest, WordsWithCopiesAreWrittenTogetherWithThem) {
  const LayoutCase cases[] = {
      {"one word", 0x20, false, {"W1201234"}, {0x20}},
      {"RTD 0x1F", 0x1F, true, {"W1281234Z", "W11F1234"}, {0x28, 0x1F}},
      {"TC and Temp 0x21", 0x21, true, {"W12E1234Z", "W321123412341234"}, {0x2E, 0x21, 0x20, 0x1F}},
      {"RTD 0x25", 0x25, true, {"W327123412341234"}, {0x27, 0x26, 0x25}},
      {"TC and Temp 0x24", 0x24, true, {"W324123412341234"}, {0x24, 0x23, 0x22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emulator.SetWordsHex(0x2E, std::string(4 * 0x10, '0'));
    const auto before = wordWrites().size();
    const auto start = platform.Now();
    range.StepAddress = c.address;
    range.StepTripleWord = c.triple;
    EXPECT_TRUE(range.WriteRangeCalWord("1234"));
    const auto writes = wordWrites();
    EXPECT_EQ(Commands(writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end()), c.writes);
    for (int a : c.words) EXPECT_EQ(emulator.Word(a), 0x1234) << a;
    EXPECT_EQ(range.GetRangeCalWord(), "1234");
    // One restart wait, after the last command.
    EXPECT_LT(platform.Now() - start, 2 * 1750);
  }
}

TEST_F(RangeCalWordTest, OnlyHexDigitsOfTheWordsLengthAreWritten) {
  for (const char* bad : {"", "12G4", "123", "12345"}) {
    EXPECT_FALSE(range.WriteRangeCalWord(bad)) << bad;
  }
  EXPECT_EQ(wordWrites(), Commands{});
  EXPECT_EQ(range.GetRangeCalWord(), "");

  selectBoard(4, 4);
  range.SelectRange(2, 33);  // VF 4-20 mA: three words at 0xC3
  EXPECT_FALSE(range.WriteRangeCalWord("1234"));
  EXPECT_TRUE(range.WriteRangeCalWord("FFFFCE0FFDF4"));
  EXPECT_EQ(wordWrites(), Commands{"W3C3FFFFCE0FFDF4"});
  EXPECT_EQ(emulator.WordsHex(0xC3, 3), "FFFFCE0FFDF4");
}

// --- What an accepted step teaches the model ---------------------------------------------------------------------

class LearningTest : public RangeCalWordTest {
 protected:
  // The first trial of DC word 0x19 (learned slope 0.4): word `word`, reading `span`, desired = the reading.
  void firstTrial(const std::string& word, float span, std::optional<float> negative = std::nullopt,
                  bool isSigned = false) {
    range.SelectRange(3, 3);  // DC "REF (200 mV)", word 0x19
    secantStep(isSigned, 0.4f);
    readings(span, negative);
    trial(word, span);
    ASSERT_EQ(range.LastCalWordResult, Result::Written);
  }
  float modelSlope() const { return tables.CalibWords.GetGain(0, 0x19); }
};

TEST_F(LearningTest, TheSlopeMovesATenthOfTheWayTowardTheOneJustSeen) {
  firstTrial("0064", 1000.0f);  // word 100 at 1000 counts
  tables.CalibWords.GainsDirty = false;
  range.StepCalWord = "006E";   // 110 accepted at 1020: s = 0.5
  range.UpdateGainSlope("1020");
  EXPECT_FLOAT_EQ(range.GainSlope, 0.41f);
  EXPECT_FLOAT_EQ(modelSlope(), 0.41f);
  EXPECT_TRUE(tables.CalibWords.GainsDirty);
}

TEST_F(LearningTest, ATurnoverRowGivesTheMeanOfItsTwoMagnitudes) {
  firstTrial("0064", 1000.0f, -1000.0f);
  range.StepCalWord = "006E";
  range.UpdateGainSlope("+1020\r\n-1020");
  EXPECT_FLOAT_EQ(range.GainSlope, 0.41f);
}

TEST_F(LearningTest, AUnipolarRowKeepsTheSignOfItsReading) {
  // A zero step: word 10 read -40, word 20 read -20. s = 10 / 20 = 0.5; a magnitude would give 10 / 60.
  firstTrial("000A", -40.0f, std::nullopt, true);
  range.StepCalWord = "0014";
  range.UpdateGainSlope("-20");
  EXPECT_FLOAT_EQ(range.GainSlope, 0.41f);
  EXPECT_FLOAT_EQ(modelSlope(), 0.41f);
}

TEST_F(LearningTest, NothingIsLearnedFromNothing) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"a reading without digits", [&] { range.StepCalWord = "006E"; range.UpdateGainSlope("----"); }},
      {"an empty reading", [&] { range.StepCalWord = "006E"; range.UpdateGainSlope(""); }},
      {"a turnover half without digits", [&] { range.StepCalWord = "006E"; range.UpdateGainSlope("+1020\r\n"); }},
      {"an unread word", [&] { range.StepCalWord = ""; range.UpdateGainSlope("1020"); }},
      {"the first trial's word", [&] { range.StepCalWord = "0064"; range.UpdateGainSlope("1020"); }},
      {"the first trial's reading", [&] { range.StepCalWord = "006E"; range.UpdateGainSlope("1000"); }},
  };
  for (const auto& [name, accept] : cases) {
    SCOPED_TRACE(name);
    firstTrial("0064", 1000.0f);
    tables.CalibWords.GainsDirty = false;
    accept();
    EXPECT_FLOAT_EQ(range.GainSlope, 0.4f);
    EXPECT_FALSE(tables.CalibWords.GainsDirty);
  }

  // No trial of this range yet: nothing to compare with.
  range.SelectRange(3, 3);
  range.StepCalWord = "006E";
  const float slope = range.GainSlope;
  range.UpdateGainSlope("1020");
  EXPECT_EQ(range.GainSlope, slope);
}

TEST_F(LearningTest, TheNominalWordMovesATenthOfTheWayTowardTheAcceptedOne) {
  tables.CalibWords.CalValues[0][0] = "03E8";  // DC word 0x19
  tables.CalibWords.CalibValuesDirty = false;
  range.AverageCalValue(0x19, "07D0", false);
  EXPECT_EQ(tables.CalibWords.GetCalValue(0, 0x19), "044C");
  EXPECT_TRUE(tables.CalibWords.CalibValuesDirty);
  EXPECT_EQ(range.StepAddress, 0x19);
  EXPECT_EQ(range.GetRangeCalWord(), "07D0");

  // Signed words average as signed numbers: (9 x -5 + 5) / 10 = -4.
  tables.CalibWords.CalValues[0][1] = "FFFB";  // DC word 0x1A
  range.AverageCalValue(0x1A, "0005", true);
  EXPECT_EQ(tables.CalibWords.GetCalValue(0, 0x1A), "FFFC");

  // A word that was not read moves nothing.
  tables.CalibWords.CalibValuesDirty = false;
  range.AverageCalValue(0x19, "", false);
  EXPECT_EQ(tables.CalibWords.GetCalValue(0, 0x19), "044C");
  EXPECT_FALSE(tables.CalibWords.CalibValuesDirty);
}

// --- A whole step ------------------------------------------------------------------------------------------------

TEST_F(RangeFixture, ARangeStepInSimulationComputesAndWritesItsWordWithoutTouchingTheLine) {
  simulate();
  range.SelectRange(4, 5);  // DC "2 V", bipolar, ratio mode
  range.ApplyRangeConfig();
  ASSERT_EQ(range.GetRangeCalWord(), "8948");  // the simulated meter's word 0x20
  range.CaptureRangeEndpoint(0);
  range.CaptureRangeEndpoint(1);
  const std::string word = range.ComputeRangeCalWord(true);
  ASSERT_EQ(word.size(), 4u);
  EXPECT_EQ(text::HexDigits(meter.Simulator.SimulatedNvm[0x20], 4), word);
  // Readings within 20 counts of 80000 move the word by well under one percent.
  EXPECT_NEAR(static_cast<double>(*text::ParseHex(word)), 0x8948, 0x8948 / 100.0);
  EXPECT_FALSE(range.RangeCalWordClipped);
  EXPECT_EQ(line().Written, "");
}

}  // namespace
}  // namespace tarvix
