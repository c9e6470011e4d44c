#include "procedures/VFArithmetic.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "links/Hex24.h"
#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr std::array<VFRangeConstants, 3> kRanges = {{
    {20.0f, 4.0f, 4.0f, 6250.0f},     // 4-20 mA
    {1.0f, 0.0f, 0.0f, 100000.0f},    // 0-1 mA
    {10.0f, 0.0f, 0.0f, 10000.0f},    // 0-10 V
}};

constexpr std::size_t kFieldDigits = 6;
constexpr std::size_t kCalWordDigits = 12;
constexpr float kOffsetLowest = -8388608.0f;
constexpr float kOffsetHighest = 8388607.0f;
constexpr float kGainFieldReach = 16.0f;  // from this gain on the field cannot hold gain x 2^20
constexpr std::int32_t kLimitHighest = 999999;

}  // namespace

std::optional<VFRangeConstants> VFRangeConstantsOf(int k) {
  if (k < 0 || k >= static_cast<int>(kRanges.size())) return std::nullopt;
  return kRanges[static_cast<std::size_t>(k)];
}

bool VFGainPlausible(float gain) { return gain >= VFLowestGain && gain <= VFHighestGain; }

float VFGainOf(std::string_view calWord) {
  if (calWord.size() > kFieldDigits) calWord.remove_prefix(calWord.size() - kFieldDigits);
  return Hex24ToSingle(calWord) / VFGainUnit;
}

float VFOffsetOf(std::string_view calWord) { return SignedHex24ToSingle(calWord.substr(0, kFieldDigits)); }

std::string_view VFCalWordOfRange(std::string_view nineWords, int i) {
  const std::size_t at = kCalWordDigits * static_cast<std::size_t>(2 - std::clamp(i, 0, 2));
  return at < nineWords.size() ? nineWords.substr(at, kCalWordDigits) : std::string_view();
}

// Each step is held in single precision, as the meter's values are; the products in between are taken in double.
VFCorrection CorrectVFCalWord(const VFRangeConstants& range, std::int32_t lowReading, std::int32_t highReading,
                              float gain, float offset) {
  const auto slope = static_cast<float>((static_cast<double>(highReading) - lowReading) /
                                        (static_cast<double>(range.VFHighIn) - range.VFLowIn));
  const double oldGain = gain;
  VFCorrection c{};
  c.VFGain = static_cast<float>(oldGain * range.VFCountsPerUnit / slope);
  const auto intercept = static_cast<float>(lowReading - static_cast<double>(slope) * range.VFLowIn);
  // The reading at the zero input less the old offset is what the meter measures there; scaled to the new gain
  // and negated it is the offset that makes the zero input read 0.
  const double zeroRaw = static_cast<double>(slope) * range.VFZeroIn + intercept - offset;
  c.VFOffset = static_cast<float>(-(zeroRaw * c.VFGain / oldGain));

  if (c.VFOffset < kOffsetLowest || c.VFOffset > kOffsetHighest) {
    c.VFOffset = std::clamp(c.VFOffset, kOffsetLowest, kOffsetHighest);
    c.Limited = true;
  }
  float gainField = 0.0f;
  if (c.VFGain < kGainFieldReach) {
    gainField = c.VFGain * VFGainUnit;
  } else {
    // The meter holds the limited gain: the next correction starts from that one.
    gainField = VFGainFieldLimit;
    c.VFGain = VFGainFieldLimit / VFGainUnit;
    c.Limited = true;
  }
  c.CalWord = SingleToSignedHex24(c.VFOffset) + SingleToHex24(gainField);
  return c;
}

VFTrialErrors JudgeVFTrial(std::int32_t lowReading, std::int32_t highReading, std::int32_t lowLimit,
                           std::int32_t highLimit) {
  VFTrialErrors e{};
  e.Low = lowReading;
  e.High = static_cast<std::int64_t>(highReading) - VFFullScaleCounts;
  e.WithinLimits = std::llabs(e.High) <= highLimit && std::llabs(e.Low) <= lowLimit;
  return e;
}

std::int32_t VFLimitCounts(std::string_view limit) {
  const double value = std::clamp(text::Val(limit), 0.0, static_cast<double>(kLimitHighest));
  return static_cast<std::int32_t>(text::RoundHalfEven(value));
}

std::string VFLimitBoxText(std::string_view limit) {
  if (limit.size() <= VFLimitDigits) return std::string(limit);
  return std::to_string(VFLimitCounts(limit));
}

}  // namespace tarvix
