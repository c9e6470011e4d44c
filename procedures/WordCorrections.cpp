#include "procedures/WordCorrections.h"

#include <cmath>

#include "platform/Text.h"

namespace tarvix {

namespace {

// The ratio formulas' constants: the meter's offset scale between the two excitations, and the offset the gain
// word is taken against.
constexpr double kRatioOffsetScale = 10534804.5;
constexpr double kRatioGainOffset = 229869.0;

WordCorrection clampedWord(double value, double lowest, double highest) {
  WordCorrection c;
  c.Computed = true;
  c.Value = value;
  if (value < lowest) {
    c.Value = lowest;
    c.Clamped = true;
  } else if (value > highest) {
    c.Value = highest;
    c.Clamped = true;
  }
  c.Word = WordHexOf(c.Value);
  return c;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string RemoveDecimalPoint(std::string_view text) {
  const auto dot = text.find('.');
  if (dot == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, dot)) + std::string(text.substr(dot + 1));
}

std::string NormalizeDecimalText(std::string_view text, int maxIntDigits) {
  std::string r;
  for (char c : text) {
    if (c == '-') {
      if (!r.starts_with('-')) r.insert(r.begin(), '-');
    } else if (c == '.') {
      if (r.find('.') == std::string::npos) r += (r.empty() || r == "-") ? "0." : ".";
    } else if (isDigit(c)) {
      if (r == "0") {
        r = std::string(1, c);
      } else if (r == "-0") {
        r = std::string("-") + c;
      } else {
        r += c;
      }
    }
  }
  if (text::Val(r) == 0.0) return "0.0";
  if (r.find('.') == std::string::npos) {
    r += ".0";
  } else if (r.ends_with('.')) {
    r += "0";
  }
  r.resize(r.find('.') + 2);
  const std::size_t limit = static_cast<std::size_t>(maxIntDigits) + (r.starts_with('-') ? 1 : 0);
  const std::size_t dot = r.find('.');
  if (dot > limit) r = r.substr(0, limit) + r.substr(dot);
  return r;
}

std::optional<double> CountsOfReading(std::string_view reading) {
  const std::string counts = text::Trim(RemoveDecimalPoint(text::Trim(reading)));
  std::size_t i = counts.starts_with('-') || counts.starts_with('+') ? 1 : 0;
  if (i == counts.size()) return std::nullopt;
  for (; i < counts.size(); ++i) {
    if (!isDigit(counts[i])) return std::nullopt;
  }
  return text::Val(counts);
}

std::optional<double> ValueOfReading(std::string_view reading) {
  if (!CountsOfReading(reading)) return std::nullopt;
  return text::Val(text::Trim(reading));
}

std::string WordHexOf(double value) { return text::HexDigits(text::RoundHalfEven(value), 4); }

std::optional<std::int32_t> UnsignedWordOf(std::string_view hex) {
  if (!text::IsHex(hex, 4)) return std::nullopt;
  return static_cast<std::int32_t>(*text::ParseHex(hex));
}

std::optional<std::int32_t> SignedWordOf(std::string_view hex) {
  auto value = UnsignedWordOf(hex);
  if (value && *value > 32767) *value -= 65536;
  return value;
}

WordCorrection AdjustCurrentSource(std::int32_t calIsrc, double desiredCounts, double readingCounts) {
  const std::int64_t step = text::RoundHalfEven((desiredCounts - readingCounts) * CurrentSourceStepPerCount);
  return clampedWord(static_cast<double>(calIsrc + step), 0, 65535);
}

WordCorrection CorrectRatioOffset(float calBgnd, float r0, float r1) {
  // The formula runs in double (the scale has a fraction a float cannot hold); delta and the word's value are
  // singles, and the word is rounded from the single.
  const double divisor = 5.5 * r0 - 11.0 * static_cast<double>(r1);
  if (divisor == 0.0 || !std::isfinite(divisor)) return {};
  const auto delta = static_cast<float>(kRatioOffsetScale * (static_cast<double>(r1) - r0) / divisor);
  return clampedWord(calBgnd - delta, -32768, 32767);
}

WordCorrection CorrectRatioGain(float calBrdn, float referenceReading, float reading) {
  if (reading == 0.0f) return {};
  const double d = referenceReading;
  const double r = reading;
  const auto a = static_cast<float>(d / r * calBrdn);
  const auto b = static_cast<float>((d - r) / r * kRatioGainOffset);
  return clampedWord(b + a, 0, 65535);
}

namespace {

// The next value from the present one: a first step, or a step whose reading did not move, takes the fixed
// formula's value; a later one the secant through the last two (value, reading) pairs to an error of 0. The
// pair goes into the secant for the step after.
float secantStep(float value, float reading, float error, float fixedStep, bool first, QDSecant& secant) {
  const float dW = value - secant.PrevValue;
  const float dR = reading - secant.PrevReading;
  secant.PrevValue = value;
  secant.PrevReading = reading;
  if (first || dR == 0.0f) return fixedStep;
  return value - error * dW / dR;
}

}  // namespace

WordCorrection QDGainStep(float gainValue, float reading, float gainBase, bool first, QDSecant& secant) {
  const float next =
      secantStep(gainValue, reading, reading, QDGainPerCount * reading + gainBase, first, secant);
  return clampedWord(next, 0, 65535);
}

QDOffsetCorrection QDOffsetStep(float offsetValue, float reading, float target, bool first, QDSecant& secant) {
  QDOffsetCorrection c;
  c.Reading = reading;
  if (reading < -QDReadingLimit || reading > QDReadingLimit) {
    c.Reading = reading < 0 ? -QDReadingLimit : QDReadingLimit;
    c.ReadingLimited = true;
  }
  const float e = c.Reading - target;
  const float next =
      secantStep(offsetValue, c.Reading, e, offsetValue + e / QDOffsetCountWeight, first, secant);
  c.Word = clampedWord(next, -QDOffsetLimit, QDOffsetLimit);
  return c;
}

}  // namespace tarvix
