/*
 * Converts between numbers and text without the locale: Val reads the number at the start of a
 * text, while FormatPattern, SignificantDigits and Scientific write numbers through std::to_chars.
 * The remaining helpers round, handle hex digits and reshape plain text. The functions keep no
 * state and may be called in any order.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <system_error>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarvix::text {

std::int64_t RoundHalfEven(double value) {
  const double r = std::nearbyint(value);  // the default rounding mode rounds halves to even
  // Values past about ±9.2e18 saturate to the int64 limits instead of reaching a cast that would
  // be undefined; NaN fails both comparisons and gives 0.
  if (!(r > -9.2e18 && r < 9.2e18)) return r > 0 ? INT64_MAX : (r < 0 ? INT64_MIN : 0);
  return static_cast<std::int64_t>(r);
}

double Val(std::string_view text) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skipBlanks();
  // The hex branch needs both characters "&H" or "&h"; a lone "&" falls through to the decimal
  // reader, which finds no digit and gives 0.
  if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h')) {
    i += 2;
    std::int64_t v = 0;
    int digits = 0;
    // At most eight digits are read and the rest ignored, so "&H123456789" reads as 0x12345678;
    // "&H" with no digits gives 0.
    while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])) && digits < 8) {
      v = v * 16 + (std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0'
                                                                       : std::toupper(text[i]) - 'A' + 10);
      ++i;
      ++digits;
    }
    // Four digits are a 16-bit integer, eight a 32-bit one: both signed.
    if (digits <= 4 && v >= 0x8000) v -= 0x10000;
    else if (digits > 4 && v >= 0x80000000LL) v -= 0x100000000LL;
    return static_cast<double>(v);
  }
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false, point = false;
  while (i < text.size()) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      number += c;
      digits = true;
    } else if (c == '.' && !point) {
      number += c;
      point = true;
    } else {
      break;
    }
    ++i;
  }
  // A sign or point with no digit, as "-" or ".", reads as 0.
  if (!digits) return 0.0;
  // The exponent is kept only when digits follow: "2E3" gives 2000, while "2E" and "2E+" read as
  // 2.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
    bool expDigits = false;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      exponent += text[j++];
      expDigits = true;
    }
    if (expDigits) number += exponent;
  }
  // std::from_chars does not take a leading "+", so it is dropped; a bare leading point gets a
  // zero, so "-.5" becomes "-0.5".
  if (number.front() == '+') number.erase(0, 1);
  if (number.front() == '.' || (number.front() == '-' && number.size() > 1 && number[1] == '.')) {
    number.insert(number.front() == '-' ? 1 : 0, 1, '0');
  }
  double v = 0.0;
  // Read without the locale: "1.5" is one and a half whatever the desktop's decimal sign.
  const auto result = std::from_chars(number.data(), number.data() + number.size(), v);
  // Out-of-range input such as "1e999" makes from_chars fail, and it then reads as 0 like any
  // unreadable number.
  return result.ec == std::errc() && std::isfinite(v) ? v : 0.0;
}

std::string FormatPattern(double value, std::string_view pattern) {
  // The pattern is split at its first ".": every character after it is a decimal place, the "0"s
  // right after the point are decimals that always show, and each "0" before it forces an integer
  // digit.
  const std::size_t point = pattern.find('.');
  const std::string_view intPart = pattern.substr(0, point);
  const std::string_view decPart = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
  const int decimals = static_cast<int>(decPart.size());
  int forcedDecimals = 0;
  for (std::size_t k = 0; k < decPart.size() && decPart[k] == '0'; ++k) ++forcedDecimals;
  int forcedIntDigits = 0;
  for (char c : intPart) forcedIntDigits += c == '0';

  // Halves away from zero, as the formatter rounds; the relative nudge of a few units in the last place keeps 0.15
  // (binary 0.1499...) at 0.2 without moving values that are not that close to a half.
  const double scale = std::pow(10.0, decimals);
  // Rounding works on the magnitude and the sign is added back later, so -2.5 with "#" gives "-3"
  // just as 2.5 gives "3".
  const double scaled = std::fabs(value) * scale;
  const double rounded = std::floor(scaled + 0.5 + scaled * 4 * std::numeric_limits<double>::epsilon());
  char buffer[512];
  // Printed without the locale, so a decimal comma of the desktop never reaches instrument or settings text.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded / scale, std::chars_format::fixed, decimals);
  std::string digits(buffer, result.ptr);
  std::string intDigits = digits.substr(0, digits.find('.'));
  std::string decDigits = decimals > 0 ? digits.substr(digits.find('.') + 1) : std::string();

  // Trailing zeros go until only the forced decimals remain: 1.5 with "0.00" gives "1.50", and
  // with "0.0#" gives "1.5".
  while (!decDigits.empty() && static_cast<int>(decDigits.size()) > forcedDecimals && decDigits.back() == '0') {
    decDigits.pop_back();
  }
  // A lone zero integer part disappears unless forced, so 0.5 with "#.#" gives ".5"; "0"
  // placeholders pad on the left, so 7 with "000" gives "007".
  if (intDigits == "0" && forcedIntDigits == 0) intDigits.clear();
  if (static_cast<int>(intDigits.size()) < forcedIntDigits) {
    intDigits.insert(0, static_cast<std::size_t>(forcedIntDigits) - intDigits.size(), '0');
  }

  bool zero = true;
  // The minus sign is written only when a non-zero digit remains: -0.04 with "0.0" gives "0.0",
  // not "-0.0".
  for (char c : intDigits + decDigits) zero = zero && (c == '0');
  std::string out = (value < 0 && !zero) ? "-" : "";
  out += intDigits;
  if (point != std::string_view::npos) out += "." + decDigits;
  return out;
}

std::string SignificantDigits(double value, int digits) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, result.ptr);
}

std::string Scientific(double value, int decimals) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals);
  const std::string out(buffer, result.ptr);
  const auto e = out.find('e');
  int exponent = 0;
  // std::from_chars for integers does not take "+", so a positive exponent is read after its sign;
  // 1e-100 with 4 decimals gives "1.0000E-100".
  std::from_chars(out.data() + e + (out[e + 1] == '+' ? 2 : 1), out.data() + out.size(), exponent);
  const int magnitude = std::abs(exponent);
  return out.substr(0, e) + "E" + (exponent < 0 ? "-" : "") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
}

std::string HexDigits(std::int64_t value, int width) {
  static const char* const digits = "0123456789ABCDEF";
  std::string out(static_cast<std::size_t>(width), '0');
  // The cast keeps the two's complement bits, so -1 with width 4 gives "FFFF"; digits above the
  // width are dropped, so 0x12345 gives "2345".
  auto u = static_cast<std::uint64_t>(value);
  for (int k = width - 1; k >= 0; --k) {
    out[static_cast<std::size_t>(k)] = digits[u & 0xF];
    u >>= 4;
  }
  return out;
}

bool IsHex(std::string_view text, std::size_t length) {
  if (text.size() != length) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::optional<std::uint32_t> ParseHex(std::string_view text) {
  if (text.empty() || text.size() > 8 || !IsHex(text, text.size())) return std::nullopt;
  return static_cast<std::uint32_t>(std::strtoul(std::string(text).c_str(), nullptr, 16));
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::size_t CharacterCount(std::string_view text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", two bytes, counts
  // once.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace tarvix::text
