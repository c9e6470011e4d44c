/*
 * SelectRange loads the plan values for a step button into the step fields and derives the flags
 * the later arithmetic needs: whether the address uses a triple word, whether the step is bipolar,
 * the signed or unsigned word range, and the ratio weights. ApplyRangeConfig or ApplyVFRangeConfig
 * must come after SelectRange, because they send StepFilterCode, StepRangeCode and StepAddress to
 * the meter. Both then read the step's calibration word or words back into StepCalWord. countsOf
 * and hasDigits turn reply text into counts for the endpoint code.
 */
#include <algorithm>
#include <cctype>
#include <limits>

#include "links/RangeMeasurement.h"
#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr std::string_view kZeroVolts = "0 V";
constexpr int kAcTab = 1;
constexpr int kTCType = 3;
constexpr int kVFType = 4;
constexpr int kTempType = 7;
constexpr int kRTDType = 8;
constexpr std::int32_t kGroundWord = 0x1A;
constexpr int kPt100StepCode = 55;
constexpr float kPt100RatioWeight = 0.6444f;
constexpr float kSetupReadingNoise = 20.0f;

constexpr int kVFRangeCodeWord = 0x1C;
constexpr int kVFZeroWords = 7;  // words 7..6
constexpr std::string_view kVF4To20mAZero = "00009C40";
constexpr std::string_view kVFOtherZero = "00000000";
constexpr int kVFWordCount = 3;

// True only for TC and Temp types at addresses 0x24 or 0x21, and for RTD at 0x25 or 0x1F; every
// other type gives false.
bool hasTripleWord(int t, std::int32_t address) {
  if (t == kTCType || t == kTempType) return address == 0x24 || address == 0x21;
  if (t == kRTDType) return address == 0x25 || address == 0x1F;
  return false;
}

// Maps the VF high test point to its zero input: "20 mA" gives "4 mA", "1 mA" gives "0 mA", and
// any other text gives zero volts.
std::string vfZeroInput(const std::string& highInput) {
  if (highInput == "20 mA") return "4 mA";
  if (highInput == "1 mA") return "0 mA";
  return std::string(kZeroVolts);
}

}  // namespace

RangeMeasurement::RangeMeasurement(Waits& waits, LinkFlags& flags, MeterLink& meter, Tables& tables)
    : waits_(waits), flags_(flags), meter_(meter), tables_(tables) {}

void RangeMeasurement::SelectRange(int k, int code) {
  const int t = tables_.CurrentSCType;
  const StepPlans& plan = tables_.Plans;
  // Each range selection puts the simulated reading noise back to 20, whatever a previous page
  // set.
  meter_.Simulator.SimReadingNoise = kSetupReadingNoise;

  StepRangeIndex = plan.RangeIndexForButton(k);
  StepRangeCode = plan.GetRangeCode(StepRangeIndex);
  StepScale = plan.ScaleForStep(code);
  StepNominalCounts = plan.ExpectedReadingForButton(k);
  DesiredCounts = static_cast<float>(StepNominalCounts);
  StepInput = plan.TestPointForButton(k);
  StepAddress = plan.NvmAddressForButton(k);

  StepTripleWord = hasTripleWord(t, StepAddress);
  // For example, a DC step at "10 V" on a non-AC tab is bipolar, while any zero-volt input, the AC
  // tab, VF or RTD is not.
  StepBipolar = !(StepInput == kZeroVolts || tables_.CurrentTab == kAcTab || t == kVFType || t == kRTDType);

  // A live input away from the ground word is read as an unsigned word, 0..65535; zero-volt or
  // ground-word steps use the signed range -32768..32767.
  if (StepInput != kZeroVolts && StepAddress != kGroundWord) {
    StepSigned = false;
    StepWordLow = 0;
    StepWordHigh = 65535;
    StepRatioMode = t != kTempType;
    // Step code 55 splits the ratio 0.6444 and 0.3556; other codes put the whole weight on
    // StepRatioWeight. With ratio mode off, the weights are left as they were.
    if (StepRatioMode) {
      StepRatioWeight = code == kPt100StepCode ? kPt100RatioWeight : 1.0f;
      StepRatioRest = 1.0f - StepRatioWeight;
    }
  } else {
    StepSigned = true;
    StepWordLow = -32768;
    StepWordHigh = 32767;
    StepRatioMode = false;
  }

  GainSlope = tables_.CalibWords.GetGain(t, StepAddress);
  StepFilterCode = plan.FilterForButton(k);
  // Only VF sets StepZeroInput; other types leave the earlier value in place.
  if (t == kVFType) StepZeroInput = vfZeroInput(StepInput);

  // Nothing measured or read on an earlier range may reach this one's arithmetic.
  StepCalWord.clear();
  EndpointHasReading = {false, false};
  firstTrialTaken_ = false;
  prevTrialTaken_ = false;
}

// One empty reply gets a single second attempt; if that is empty too, the empty string is
// returned.
std::string RangeMeasurement::readStepWords(int words) {
  std::string read = meter_.ReadNvmWords(StepAddress, words, "");
  if (read.empty()) read = meter_.ReadNvmWords(StepAddress, words, "");
  return read;
}

void RangeMeasurement::ApplyRangeConfig() {
  meter_.WriteRangeConfig(StepFilterCode, StepRangeCode, StepScale, tables_.CurrentSCType);
  StepCalWord = readStepWords(1);
}

void RangeMeasurement::ApplyVFRangeConfig() {
  // The range code, padded with "00", and the zero words go out inside one WriteSequence; range
  // index 0 gets the 4-to-20 mA zero pattern, and every other range gets the other pattern.
  meter_.WriteSequence([&] {
    meter_.WriteNvmWords(kVFRangeCodeWord, "00" + StepRangeCode, "Z");
    meter_.WriteNvmWords(kVFZeroWords, std::string(StepRangeIndex == 0 ? kVF4To20mAZero : kVFOtherZero), "");
  });
  StepCalWord = readStepWords(kVFWordCount);
}

// An index outside DefaultVFCalWords gives an empty string, not an error.
std::string RangeMeasurement::NominalVFWords(int i) {
  if (i < 0 || i >= static_cast<int>(DefaultVFCalWords.size())) return {};
  return std::string(DefaultVFCalWords[static_cast<std::size_t>(i)]);
}

// Four hex digits per word: address 0xC3 or above gives 12 digits, and 0x24 gives 4.
std::size_t RangeMeasurement::stepWordDigits() const {
  // The VF calibration values are three words, from the range's address down.
  return StepAddress >= 0xC3 ? 4 * kVFWordCount : 4;
}

// Rounds half to even, then clamps into int32: "12.5" gives 12, "13.5" gives 14.
std::int32_t RangeMeasurement::countsOf(std::string_view reading) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(text::RoundHalfEven(text::Val(reading)),
                                                             std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

// An empty reply, or one such as "-", gives false, which marks the endpoint as unread.
bool RangeMeasurement::hasDigits(std::string_view reading) {
  for (char c : reading) {
    if (std::isdigit(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

}  // namespace tarvix
