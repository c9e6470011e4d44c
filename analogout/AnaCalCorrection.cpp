/*
 * Turns an Output Meter reading at a calibration point into a corrected calibration word.
 * AnaCalBounds and AnaCalRangeRefusal check the typed reading, AnaCalCorrectedWord applies the
 * point's offset or gain formula, and ClampCalWord fits the result into 0..65535 with the notice
 * to show. The parsers accept only a whole plain decimal text.
 */
#include "analogout/AnaCalCorrection.h"

#include <charconv>
#include <cmath>

#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr double kVoltageStep = 0.15625;   // mV of output per count of a voltage offset word
constexpr double kCurrentStep = 0.3125;    // uA per count of a current offset word, also mV at -10 V
constexpr float kWordMax = 65535.0f;

template <typename Number>
std::optional<Number> parseTyped(const std::string& text) {
  // A leading "+" is refused and the whole text must be used: "12x" and "" give nullopt.
  if (text.empty() || text.front() == '+') return std::nullopt;
  Number value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The decimal text of a bound: they are whole numbers.
std::string boundText(float v) { return std::to_string(static_cast<long long>(v)); }

// Offset correction: the word moves against the error by whole steps, rounded halves to even.
float offsetWord(double word, double error, double step) {
  // Error 0.4 mV over the voltage step 0.15625 is 2.56, rounded to 3 counts, so word 1000 becomes
  // 997; a zero error leaves the word.
  const double sign = error > 0 ? 1.0 : (error < 0 ? -1.0 : 0.0);
  const auto counts = static_cast<std::int16_t>(text::RoundHalfEven(std::fabs(error) / step));
  return static_cast<float>(word - sign * counts);
}

}  // namespace

AnaCalReadingBounds AnaCalBounds(int point, float cOffset) {
  switch (point) {
    case 0:
    case 6:
      return {-2000, 2000};
    case 1:
    case 7:
    case 5:
      return {0, 16000};
    case 2:
    case 8:
      // With cOffset 4000 the bounds are 2000..6000.
      return {cOffset - 2000, cOffset + 2000};
    case 4:
      return {-12000, -8000};
    default:  // 3, 9
      return {0, 30000};
  }
}

std::optional<std::string> AnaCalRangeRefusal(float value, float low, float high) {
  if (low != 0) {
    if (value < low || value > high) return "Value must be between " + boundText(low) + " and " + boundText(high);
    return std::nullopt;
  }
  // With a low bound of 0, zero itself is refused.
  if (value <= 0) return std::string("Value cannot be Zero or Negative");
  if (value > high) return "Value cannot exceed " + boundText(high);
  return std::nullopt;
}

float AnaCalCorrectedWord(int point, float reading, float word, float cOffset) {
  const double r = reading;
  const double w = word;
  switch (point) {
    case 0:
    case 6:
      return offsetWord(w, r, kVoltageStep);
    case 1:
    case 7:
      // Reading 9990 mV with word 30000 gives 10000 / 9990 * 30000, about 30030.
      return static_cast<float>((10000.0 / r) * w);
    case 2:
    case 8:
      return offsetWord(w, r - cOffset, kCurrentStep);
    case 4:
      // Point 4's error is measured from -10000, and point 5's span runs from -10000 to its
      // reading.
      return offsetWord(w, r + 10000.0, kCurrentStep);
    case 5:
      return static_cast<float>((20000.0 / (r + 10000.0)) * w);
    default:  // 3, 9
      return static_cast<float>((20000.0 / r) * w);
  }
}

const char* AnaCalCorrectionName(int point) {
  switch (point) {
    case 0:
    case 2:
    case 4:
    case 6:
    case 8:
      return "Offset";
    default:
      return "Gain";
  }
}

AnaCalClamp ClampCalWord(float value, const std::string& name) {
  const char* side = nullptr;
  const char* bound = nullptr;
  if (value < 0) {
    side = "less";
    bound = " 0.";
    value = 0;
  } else if (value > kWordMax) {
    side = "greater";
    bound = " 65535.";
    value = kWordMax;
  } else {
    return {value, "", ""};
  }
  // -3 named "Offset" gives 0, the notice "Offset Correction is less than 0.\r\nIt has been set to
  // 0." and the title "Offset Correction Overflow".
  return {value, name + " Correction is " + side + " than" + bound + "\r\nIt has been set to" + bound,
          name + " Correction Overflow"};
}

std::optional<float> ParseAnaReading(const std::string& text) { return parseTyped<float>(text); }

std::optional<double> ParseForcedReading(const std::string& text) { return parseTyped<double>(text); }

}  // namespace tarvix
