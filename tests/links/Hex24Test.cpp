/*
 * Tests conversions between six-hex-digit 24-bit fields and integers or floats, read unsigned or
 * as two's complement, and the reading of a signed decimal's magnitude. A field is parsed as two
 * three-digit groups, each read up to its first non-hex character. Writing clamps to the field's
 * range and rounds floats half to even. Every field case goes through all four readers, and every
 * value case through the writer of its kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "links/Hex24.h"

namespace tarvix {
namespace {

struct FieldCase {
  std::string hex;
  std::int32_t unsignedValue;
  std::int32_t signedValue;
};

TEST(Hex24Test, FieldsReadUnsignedAndAsTwosComplement) {
  // Lower-case digits are read too: "ffffce" is 16777166 unsigned, and 16777166 - 16777216 = -50
  // signed. A field with the top bit set, such as "800000", reads negative.
  const FieldCase cases[] = {
      {"FFFFFF", 16777215, -1},
      {"800000", 8388608, -8388608},
      {"7FFFFF", 8388607, 8388607},
      {"000000", 0, 0},
      {"100000", 1048576, 1048576},
      {"ffffce", 16777166, -50},
      {"1G2345", 1 * 4096 + 0x345, 1 * 4096 + 0x345},  // a group reads up to its first non-hex character
      {"G12345", 0 * 4096 + 0x345, 0x345},             // and a group that starts with one reads 0
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex24ToLong(c.hex), c.unsignedValue) << c.hex;
    EXPECT_EQ(Hex24ToSigned(c.hex), c.signedValue) << c.hex;
    // The float readers must agree exactly with the integer readers' results converted to float.
    EXPECT_EQ(Hex24ToSingle(c.hex), static_cast<float>(c.unsignedValue)) << c.hex;
    EXPECT_EQ(SignedHex24ToSingle(c.hex), static_cast<float>(c.signedValue)) << c.hex;
  }
}

TEST(Hex24Test, IntegersBeyondTheFieldGiveItsNearestEnd) {
  // Unsigned values clamp to 0..0xFFFFFF, so -1 gives "000000" and 0x1000000 gives "FFFFFF".
  // Output is upper case.
  const std::pair<std::int32_t, const char*> unsignedCases[] = {
      {-1, "000000"}, {0, "000000"}, {0xABCDE, "0ABCDE"}, {0xFFFFFF, "FFFFFF"}, {0x1000000, "FFFFFF"}};
  for (const auto& [value, hex] : unsignedCases) EXPECT_EQ(LongToHex24(value), hex) << value;

  // Signed values clamp to -8388608..8388607, so one past either end gives that end.
  const std::pair<std::int32_t, const char*> signedCases[] = {{-1, "FFFFFF"},       {-50, "FFFFCE"},
                                                              {-8388608, "800000"}, {-8388609, "800000"},
                                                              {8388607, "7FFFFF"},  {8388608, "7FFFFF"},
                                                              {5, "000005"}};
  for (const auto& [value, hex] : signedCases) EXPECT_EQ(SignedToHex24(value), hex) << value;
}

TEST(Hex24Test, SinglesRoundHalvesToEvenAndClamp) {
  // 2.5 rounds to 2 and 3.5 to 4. Infinities clamp to the nearest end, and NaN gives zero.
  const std::pair<float, const char*> unsignedCases[] = {
      {16777211.0f, "FFFFFF"},  // above 16777210 the field is full
      {16777210.0f, "FFFFFA"}, {-0.4f, "000000"}, {2.5f, "000002"}, {3.5f, "000004"},
      {1048052.0f, "0FFDF4"},  {INFINITY, "FFFFFF"}, {-INFINITY, "000000"}, {NAN, "000000"}};
  for (const auto& [value, hex] : unsignedCases) EXPECT_EQ(SingleToHex24(value), hex) << value;

  // -49.975 rounds to -50, giving "FFFFCE". -0.5 rounds to 0 and -1.5 to -2, giving "FFFFFE".
  const std::pair<float, const char*> signedCases[] = {
      {-49.975f, "FFFFCE"}, {-0.5f, "000000"},    {-1.5f, "FFFFFE"},   {-8388609.0f, "800000"},
      {8388608.0f, "7FFFFF"}, {8388607.0f, "7FFFFF"}, {INFINITY, "7FFFFF"}, {NAN, "000000"}};
  for (const auto& [value, hex] : signedCases) EXPECT_EQ(SingleToSignedHex24(value), hex) << value;
}

TEST(Hex24Test, ReadingMagnitudeDropsTheSign) {
  // The sign is dropped. An empty reading and one made only of signs give 0.
  const std::pair<const char*, float> cases[] = {
      {"-1234", 1234.0f}, {"+1234", 1234.0f}, {"12.5", 12.5f}, {"-79990", 79990.0f}, {"", 0.0f}, {"----", 0.0f}};
  for (const auto& [reading, magnitude] : cases) EXPECT_EQ(ReadingMagnitude(reading), magnitude) << reading;
}

}  // namespace
}  // namespace tarvix
