#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Six-digit hex fields (the 24-bit offset and gain of a VF calibration value) and the magnitude of a reading text.
// A field is read as two groups, its first three and its last three characters, each by its leading hex digits: the
// group "1G2" reads as 1, a group that starts with no hex digit as 0, and an empty text gives 0.
namespace tarvix {

std::int32_t Hex24ToLong(std::string_view hex);    // 0..16777215
std::int32_t Hex24ToSigned(std::string_view hex);  // two's complement over 24 bits: -8388608..8388607
float Hex24ToSingle(std::string_view hex);
float SignedHex24ToSingle(std::string_view hex);

// Values beyond the field give its nearest end.
std::string LongToHex24(std::int32_t value);
std::string SignedToHex24(std::int32_t value);
// Rounded halves to even. Above 16777210 the field is full ("FFFFFF"); below 0, and a value that is not a number,
// give "000000".
std::string SingleToHex24(float value);
std::string SingleToSignedHex24(float value);

// The leading number of a reading without its sign: "-1234" and "+1234" both give 1234.
float ReadingMagnitude(std::string_view reading);

}  // namespace tarvix
