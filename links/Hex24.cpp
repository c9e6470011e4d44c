/*
 * Converts between six-hex-digit 24-bit fields and integers or singles. Values beyond a field are
 * clamped to its limits rather than wrapped, and signed fields are read in two's complement.
 */
#include "links/Hex24.h"

#include <cctype>
#include <cmath>

#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr std::int32_t kFull = 0xFFFFFF;
constexpr std::int32_t kSignedMax = 0x7FFFFF;
constexpr std::int32_t kSignedMin = -0x800000;
constexpr std::int32_t kModulus = 0x1000000;
// A single this close to the top would round past the field.
constexpr float kSingleFull = 16777210.0f;
constexpr std::size_t kGroup = 3;

// Stops at the first character that is not a hex digit: "1G3" gives 1.
std::int32_t leadingHex(std::string_view group) {
  std::int32_t value = 0;
  for (char c : group) {
    const auto digit = static_cast<unsigned char>(c);
    if (!std::isxdigit(digit)) break;
    value = value * 16 + (std::isdigit(digit) ? digit - '0' : std::toupper(digit) - 'A' + 10);
  }
  return value;
}

}  // namespace

std::int32_t Hex24ToLong(std::string_view hex) {
  const std::string_view high = hex.substr(0, kGroup);
  // "ABCDEF" gives 0xABC * 4096 + 0xDEF.
  const std::string_view low = hex.size() > kGroup ? hex.substr(hex.size() - kGroup) : hex;
  return leadingHex(high) * 4096 + leadingHex(low);
}

std::int32_t Hex24ToSigned(std::string_view hex) {
  const std::int32_t value = Hex24ToLong(hex);
  // "800000" gives 8388608 - 16777216 = -8388608.
  return value > kSignedMax ? value - kModulus : value;
}

float Hex24ToSingle(std::string_view hex) { return static_cast<float>(Hex24ToLong(hex)); }

float SignedHex24ToSingle(std::string_view hex) { return static_cast<float>(Hex24ToSigned(hex)); }

std::string LongToHex24(std::int32_t value) {
  if (value < 0) return "000000";
  if (value > kFull) return "FFFFFF";
  return text::HexDigits(value, 6);
}

std::string SignedToHex24(std::int32_t value) {
  if (value < kSignedMin) return "800000";
  if (value > kSignedMax) return "7FFFFF";
  // -1 becomes 0xFFFFFF, which is "FFFFFF".
  return LongToHex24(value < 0 ? value + kModulus : value);
}

std::string SingleToHex24(float value) {
  // Written as a negated test so that NaN also gives "000000".
  if (!(value >= 0.0f)) return "000000";
  if (value > kSingleFull) return "FFFFFF";
  return LongToHex24(static_cast<std::int32_t>(text::RoundHalfEven(value)));
}

std::string SingleToSignedHex24(float value) {
  // NaN fails both comparisons, so the next check catches it.
  if (value < static_cast<float>(kSignedMin)) return "800000";
  if (value > static_cast<float>(kSignedMax)) return "7FFFFF";
  if (std::isnan(value)) return "000000";
  return SignedToHex24(static_cast<std::int32_t>(text::RoundHalfEven(value)));
}

float ReadingMagnitude(std::string_view reading) {
  // The sign is dropped, so "-1.5" and "+1.5" both give the magnitude of "1.5".
  if (!reading.empty() && (reading.front() == '+' || reading.front() == '-')) reading.remove_prefix(1);
  return static_cast<float>(text::Val(reading));
}

}  // namespace tarvix
