#include <algorithm>
#include <cmath>
#include <limits>

#include "links/Hex24.h"
#include "links/RangeMeasurement.h"
#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr float kTrialNoiseShrink = 0.8f;  // the simulated scatter narrows with each trial
constexpr std::string_view kTwoReadings = "\r\n";

// Where the boards keep the copies of a word: the copy written first (0 none), then the highest address of the run of
// words that end the write.
struct WordCopies {
  std::int32_t single = 0;
  std::int32_t run = 0;
  int runWords = 1;
};

WordCopies copiesOf(std::int32_t address) {
  switch (address) {
    case 0x1F:  // RTD
      return {0x28, 0x1F, 1};
    case 0x21:  // TC, Temp
      return {0x2E, 0x21, 3};
    case 0x25:  // RTD
      return {0, 0x27, 3};
    case 0x24:  // TC, Temp
      return {0, 0x24, 3};
    default:
      return {0, address, 1};
  }
}

std::string repeated(const std::string& word, int times) {
  std::string run;
  for (int i = 0; i < times; ++i) run += word;
  return run;
}

}  // namespace

float RangeMeasurement::GainWordValue(std::string_view word) const {
  if (!text::IsHex(word, 4)) return 0.0f;
  const auto value = static_cast<std::int32_t>(*text::ParseHex(word));
  return static_cast<float>(StepSigned && value >= 0x8000 ? value - 0x10000 : value);
}

bool RangeMeasurement::endpointsRead() const {
  return EndpointHasReading[0] && (!StepBipolar || EndpointHasReading[1]);
}

std::string RangeMeasurement::ComputeRangeCalWord(bool first) {
  if (!text::IsHex(StepCalWord, 4)) {
    LastCalWordResult = CalWordResult::NoPresentWord;
    return {};
  }
  if (!endpointsRead()) {
    LastCalWordResult = CalWordResult::NoReading;
    return {};
  }

  const float span = StepBipolar ? static_cast<float>((std::fabs(static_cast<double>(EndpointValues[1])) +
                                                       EndpointValues[0]) / 2.0)
                                 : EndpointValues[0];
  const float present = GainWordValue(StepCalWord);
  if (first) {
    FirstTrialSpan = span;
    FirstTrialWord = present;
    firstTrialTaken_ = true;
  }

  double computed = std::numeric_limits<double>::quiet_NaN();
  if (StepRatioMode) {
    const double divisor =
        static_cast<double>(StepRatioWeight) * span / static_cast<double>(DesiredCounts) + StepRatioRest;
    if (divisor != 0.0 && std::isfinite(divisor)) computed = (present + RatioWordOffset) / divisor - RatioWordOffset;
  } else {
    double slope = GainSlope;
    // The secant through this trial and the previous one; an unchanged span falls back to the learned slope.
    if (!first && prevTrialTaken_ && span != PrevTrialSpan) {
      slope = (static_cast<double>(present) - PrevTrialWord) / (static_cast<double>(span) - PrevTrialSpan);
    }
    computed = present + (static_cast<double>(DesiredCounts) - span) * slope;
    PrevTrialSpan = span;
    PrevTrialWord = present;
    prevTrialTaken_ = true;
  }

  if (!std::isfinite(computed)) {
    // No number to write: the meter keeps its word and the page reports the correction as out of range.
    RangeCalWordClipped = true;
    LastCalWordResult = CalWordResult::NotComputable;
    return StepCalWord;
  }
  // Bounded before it becomes an integer; a value within half a count of a limit still rounds onto it unclamped.
  const std::int64_t rounded =
      text::RoundHalfEven(std::clamp(computed, StepWordLow - 1.0, StepWordHigh + 1.0));
  const std::int64_t word = std::clamp<std::int64_t>(rounded, StepWordLow, StepWordHigh);
  RangeCalWordClipped = word != rounded;

  const std::string hex = text::HexDigits(word, 4);
  WriteRangeCalWord(hex);
  meter_.Simulator.SimReadingNoise *= kTrialNoiseShrink;
  LastCalWordResult = CalWordResult::Written;
  return hex;
}

bool RangeMeasurement::WriteRangeCalWord(const std::string& hex) {
  if (!text::IsHex(hex, stepWordDigits())) return false;
  const WordCopies copies = StepTripleWord ? copiesOf(StepAddress) : WordCopies{0, StepAddress, 1};
  meter_.WriteSequence([&] {
    if (copies.single != 0) meter_.WriteNvmWords(copies.single, hex, "Z");
    meter_.WriteNvmWords(copies.run, repeated(hex, copies.runWords), "");
  });
  StepCalWord = hex;
  return true;
}

void RangeMeasurement::UpdateGainSlope(const std::string& reading) {
  if (!firstTrialTaken_ || !text::IsHex(StepCalWord, 4)) return;
  float accepted = 0.0f;
  const auto split = reading.find(kTwoReadings);
  if (split == std::string::npos) {
    // The sign counts on a unipolar row: the first trial's span is the signed reading too.
    if (!hasDigits(reading)) return;
    accepted = static_cast<float>(text::Val(reading));
  } else {
    const std::string before = reading.substr(0, split);
    const std::string after = reading.substr(split + kTwoReadings.size());
    if (!hasDigits(before) || !hasDigits(after)) return;
    accepted = (ReadingMagnitude(after) + ReadingMagnitude(before)) / 2.0f;
  }
  const float word = GainWordValue(StepCalWord);
  if (word == FirstTrialWord || accepted == FirstTrialSpan) return;

  const double learned = (static_cast<double>(word) - FirstTrialWord) / (static_cast<double>(accepted) - FirstTrialSpan);
  const auto slope = static_cast<float>((9.0 * GainSlope + learned) / 10.0);
  if (!std::isfinite(slope) || slope == GainSlope) return;
  GainSlope = slope;
  tables_.CalibWords.SetGain(tables_.CurrentSCType, StepAddress, slope);
}

void RangeMeasurement::AverageCalValue(std::int32_t address, const std::string& hex, bool isSigned) {
  StepAddress = address;
  StepCalWord = hex;
  StepSigned = isSigned;
  UpdateCalValue();
}

void RangeMeasurement::UpdateCalValue() {
  // A word that was not read teaches nothing.
  if (!text::IsHex(StepCalWord, 4)) return;
  CalibrationWords& model = tables_.CalibWords;
  const std::string stored = model.GetCalValue(tables_.CurrentSCType, StepAddress);
  if (!text::IsHex(stored, 4)) return;
  const double average = (9.0 * GainWordValue(stored) + GainWordValue(StepCalWord)) / 10.0;
  const std::string word = text::HexDigits(text::RoundHalfEven(average), 4);
  if (word != stored) model.SetCalValue(tables_.CurrentSCType, StepAddress, word);
}

}  // namespace tarvix
