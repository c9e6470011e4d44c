#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The arithmetic of the VF boards' calibration values. A value (`VFCalWord`) is twelve hex digits: the offset in
// counts as a signed 24-bit field, then the gain times 2^20 as an unsigned one ("100000" is a gain of 1.0). The
// meter reads gain x (its raw counts) + offset.
namespace tarvix {

// What one VF range is calibrated against: the meter must read 0 counts at VFZeroIn (which is VFLowIn) and 100000
// at VFHighIn.
struct VFRangeConstants {
  float VFHighIn;
  float VFLowIn;
  float VFZeroIn;
  float VFCountsPerUnit;
};

// Range index 0 4-20 mA, 1 0-1 mA, 2 0-10 V; nothing for any other index.
std::optional<VFRangeConstants> VFRangeConstantsOf(int k);

inline constexpr std::int32_t VFFullScaleCounts = 100000;
inline constexpr float VFGainUnit = 1048576.0f;  // 2^20: the gain field of a gain of 1.0
// The gain field when the computed gain is 16 or more: the largest a single can round into the field.
inline constexpr float VFGainFieldLimit = 16777210.0f;

// A gain a range may start from; outside it the range gets its nominal value first.
inline constexpr float VFLowestGain = 0.5f;
inline constexpr float VFHighestGain = 2.0f;
bool VFGainPlausible(float gain);

// The gain and the offset of a twelve-digit value (its last and its first six digits).
float VFGainOf(std::string_view calWord);
float VFOffsetOf(std::string_view calWord);
// The value of range i (0..2) within the nine words of all three ranges, read from the highest address down: the
// 0-10 V value comes first, the 4-20 mA one last.
std::string_view VFCalWordOfRange(std::string_view nineWords, int i);

// The new value from one trial's readings at the low (zero) and the high input of a range and the gain and offset
// the trial was measured with. The correction makes the zero input read 0 and the span read 100000 counts.
// The readings must rise from low to high: the page never corrects from a trial whose high reading is not above
// its low one.
struct VFCorrection {
  float VFGain;    // the gain now in the meter: the limited one when the field was limited
  float VFOffset;  // likewise, within the signed field
  std::string CalWord;
  bool Limited;  // the offset or the gain did not fit its field and was limited
};
VFCorrection CorrectVFCalWord(const VFRangeConstants& range, std::int32_t lowReading, std::int32_t highReading,
                              float gain, float offset);

// A trial's errors: the low reading against 0, the high one against 100000, each within its limit or not.
struct VFTrialErrors {
  std::int64_t Low;
  std::int64_t High;
  bool WithinLimits;
};
VFTrialErrors JudgeVFTrial(std::int32_t lowReading, std::int32_t highReading, std::int32_t lowLimit,
                           std::int32_t highLimit);

// An error limit as typed or stored: its leading number, rounded (halves to even), held within 0..999999, the six
// digits a limit box takes.
inline constexpr int VFLimitDigits = 6;
std::int32_t VFLimitCounts(std::string_view limit);
// What a limit box shows of a stored limit: the limit itself when it fits the box, else the number it stands for.
std::string VFLimitBoxText(std::string_view limit);

}  // namespace tarvix
