#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text and number conversions with the rules the instrument data and the settings were written with.
namespace tarvix::text {

// Nearest integer, halves to even (2.5 gives 2, 3.5 gives 4).
std::int64_t RoundHalfEven(double value);

// The number at the start of a text: blanks are skipped, a sign, digits, one decimal point and an exponent are
// taken, "&H" starts a hex number; reading stops at the first character that does not fit. No number gives 0.
double Val(std::string_view text);

// A number by a pattern of "#" and "0" placeholders with an optional ".": the value rounded to the pattern's
// decimals (halves away from zero, as a formatter rounds), no leading zero where the integer part has only "#",
// no trailing zeros where the decimals are "#", "0" placeholders force a digit. "-" for negatives.
// "##.##" gives 1 for 1 followed by ".", ".9995" for 0.9995; "#0.0" gives "0.5".
std::string FormatPattern(double value, std::string_view pattern);

// The shortest text of the value with at most `digits` significant digits, as "%g" would write it in the "C" locale:
// 12000.25 gives "12000.25", 16390 gives "16390", 1e20 gives "1e+20".
std::string SignificantDigits(double value, int digits);

// Scientific notation with `decimals` decimals and an upper-case "E"; the exponent has at least two digits and is
// signed only when negative: 0.2 with 4 decimals gives "2.0000E-01", 20000 gives "2.0000E04".
std::string Scientific(double value, int decimals);

// Upper-case hex of the value's two's complement, the last `width` digits, zero-padded.
std::string HexDigits(std::int64_t value, int width);

// True when the text is exactly `length` hex digits (either case).
bool IsHex(std::string_view text, std::size_t length);

// The value of a text of hex digits (either case), or nullopt when it is empty, too long or not hex.
std::optional<std::uint32_t> ParseHex(std::string_view text);

std::string ToUpper(std::string_view text);

// The text without its leading and trailing blanks (spaces only, as the legacy Trim).
std::string Trim(std::string_view text);

// The number of characters of a UTF-8 text: what a character-cell page gives it.
std::size_t CharacterCount(std::string_view text);

}  // namespace tarvix::text
