/*
 * Table-driven tests check RangeCodeDecoder::DescribeRangeCode against every code each family
 * knows and against codes it does not. Each case checks three things: the text it returns, and the
 * range index and input string it leaves in DescribedRangeIndex and DescribedRangeInput. Every
 * case gets a fresh decoder seeded with stale values, so a code that forgets to reset either field
 * fails. A second test maps each RTD range index, including ones past the table and -1, to its
 * test point and top temperature through RtdTestPoint and RtdRangeTopTemp.
 */
#include "tables/RangeCodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvix {
namespace {

constexpr int DC = 0, AC = 1, LC = 2, TC = 3, VF = 4, AC2 = 5, AC3 = 6, Temp = 7, RTD = 8, AN = 9;

// The literal is split after "\xC2\xB0" because a hex escape takes every hex digit that follows,
// and F and C are hex digits. Joined, they would read as one wrong escape. "J" + F gives J, a
// space, the UTF-8 degree sign, then F.
const std::string F = " \xC2\xB0" "F", C = " \xC2\xB0" "C";

// One expectation: the family, the code, the text, and the range it selects. An index of -1 with
// an empty input means the decoder must clear both stale fields, as DC "A0" shows: it has text but
// selects no range.
struct Case {
  int type;
  const char* code;
  std::string text;
  int index;
  std::string input;
};

// Every known code of every family, then codes a family does not know.
const Case Cases[] = {
    {DC, "60", "DC 200 mV", 0, "200 mV"},        {DC, "61", "DC 2 V", 1, "2 V"},
    {DC, "62", "DC 20 V", 2, "20 V"},            {DC, "63", "DC 200 V", 3, "200 V"},
    {DC, "64", "DC 600 V", 4, "660 V"},          {DC, "70", "DC 2 mA", 5, "2 mA"},
    {DC, "71", "DC 20 mA", 6, "20 mA"},          {DC, "72", "DC 200 mA", 7, "200 mA"},
    {DC, "73", "DC 5 A", 8, "5 A"},              {DC, "A0", "Ratio 200 mV", -1, ""},
    {DC, "A1", "Ratio 2 V", -1, ""},             {DC, "A2", "Ratio 20 V", -1, ""},

    {AC, "80", "RMS 200 mV", 0, "200 mV, 300 Hz"},   {AC, "81", "RMS 2 V", 1, "2 V, 300 Hz"},
    {AC, "82", "RMS 20 V", 2, "20 V, 300 Hz"},       {AC, "83", "RMS 200 V", 3, "200 V, 300 Hz"},
    {AC, "84", "RMS 600 V", 4, "660 V, 300 Hz"},     {AC, "90", "RMS 2 mA", 5, "2 mA, 300 Hz"},
    {AC, "91", "RMS 20 mA", 6, "20 mA, 300 Hz"},     {AC, "92", "RMS 200 mA", 7, "200 mA, 300 Hz"},
    {AC, "93", "RMS 5 A", 8, "5 A, 300 Hz"},
    {AC2, "80", "RMS 200 mV", 0, "200 mV, 300 Hz"},  {AC2, "84", "RMS 600 V", 9, "600 V, 300 Hz"},
    {AC3, "84", "RMS 600 V", 9, "600 V, 300 Hz"},    {AC3, "93", "RMS 5 A", 8, "5 A, 300 Hz"},

    {LC, "C0", "Strain 20 mV", 0, "20 mV"},      {LC, "C1", "Strain 50 mV", 1, "50 mV"},
    {LC, "C2", "Strain 100 mV", 2, "100 mV"},    {LC, "C3", "Strain 250 mV", 3, "250 mV"},
    {LC, "C4", "Strain 500 mV", 4, "500 mV"},    {LC, "D0", "DC 20 mV", 0, "20 mV"},
    {LC, "D1", "DC 50 mV", 1, "50 mV"},          {LC, "D2", "DC 100 mV", 2, "100 mV"},
    {LC, "D3", "DC 250 mV", 3, "250 mV"},        {LC, "D4", "DC 500 mV", 4, "500 mV"},

    {TC, "40", "J" + F, 2, "32 FAR"},  {TC, "41", "J" + C, 3, "0 CEL"},  {TC, "42", "K" + F, 2, "32 FAR"},
    {TC, "43", "K" + C, 3, "0 CEL"},   {TC, "44", "N" + F, 2, "32 FAR"}, {TC, "45", "N" + C, 3, "0 CEL"},
    {TC, "46", "E" + F, 2, "32 FAR"},  {TC, "47", "E" + C, 3, "0 CEL"},  {TC, "48", "t" + F, 4, "32 FAR"},
    {TC, "49", "t" + C, 5, "0 CEL"},   {TC, "4A", "S" + F, 4, "32 FAR"}, {TC, "4B", "S" + C, 5, "0 CEL"},
    {TC, "4C", "r" + F, 4, "32 FAR"},  {TC, "4D", "r" + C, 5, "0 CEL"},

    {Temp, "40", "J" + F, 2, "32 FAR"}, {Temp, "4D", "r" + C, 5, "0 CEL"},
    {Temp, "50", "4d" + F, -1, ""},     {Temp, "51", "4d" + C, -1, ""},    {Temp, "52", "4A" + F, -1, ""},
    {Temp, "53", "4A" + C, -1, ""},     {Temp, "54", "3d" + F, -1, ""},    {Temp, "55", "3d" + C, -1, ""},
    {Temp, "56", "3A" + F, -1, ""},     {Temp, "57", "3A" + C, -1, ""},    {Temp, "58", "2d" + F, -1, ""},
    {Temp, "59", "2d" + C, -1, ""},     {Temp, "5A", "2A" + F, -1, ""},    {Temp, "5B", "2A" + C, -1, ""},
    {Temp, "5C", "Short", -1, ""},

    {RTD, "50", "DIN" + F, 1, "387.55 OHM"},   {RTD, "51", "DIN" + C, 2, "387.55 OHM"},
    {RTD, "52", "ANSI" + F, 3, "391.391 OHM"}, {RTD, "53", "ANSI" + C, 4, "391.391 OHM"},
    {RTD, "54", "Ni" + F, 5, "366.531 OHM"},   {RTD, "55", "Ni" + C, 6, "366.531 OHM"},
    {RTD, "56", "Cu" + F, 7, "18.72 OHM"},     {RTD, "57", "Cu" + C, 8, "18.72 OHM"},
    {RTD, "5C", "Short", -1, ""},              {RTD, "E0", "20 Ohms", 9, "20 OHM"},
    {RTD, "E1", "200 Ohms", 10, "200 OHM"},    {RTD, "E2", "2 kOhms", 11, "2 KOHM"},
    {RTD, "E3", "20 kOhms", 12, "20 KOHM"},    {RTD, "E4", "200 kOhms", 13, "100 KOHM"},

    {VF, "81", "VF 4-20 mA", -1, ""},  {VF, "91", "VF 0-1 mA", -1, ""},  {VF, "A1", "VF 0-10 V", -1, ""},

    // The family decides; codes are compared exactly.
    {DC, "80", "???", -1, ""},   {DC, "a0", "???", -1, ""},  {DC, "", "???", -1, ""},   {DC, "600", "???", -1, ""},
    {AC, "60", "???", -1, ""},   {LC, "60", "???", -1, ""},  {TC, "5C", "???", -1, ""}, {TC, "50", "???", -1, ""},
    {Temp, "E0", "???", -1, ""}, {RTD, "40", "???", -1, ""}, {RTD, "58", "???", -1, ""}, {VF, "80", "???", -1, ""},
    {AN, "60", "???", -1, ""},   {-1, "60", "???", -1, ""},  {10, "81", "???", -1, ""},
};

TEST(RangeCodeText, EveryCodeOfEveryFamily) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.code);
    RangeCodeDecoder decoder;
    // Index 7 and "2 V" match what an earlier DC "72" or AC code could leave behind. Each case's
    // own index and input must replace them, even where the case expects -1 and "".
    decoder.DescribedRangeIndex = 7;  // left from an earlier code
    decoder.DescribedRangeInput = "2 V";
    EXPECT_EQ(decoder.DescribeRangeCode(c.type, c.code), c.text);
    EXPECT_EQ(decoder.DescribedRangeIndex, c.index);
    EXPECT_EQ(decoder.DescribedRangeInput, c.input);
  }
}

// Indices 1 to 8 come in pairs that share a test point, the odd one reading in °F and the even one
// in °C: 1544.0 and 840.0 are the same temperature, as are 482.0 and 250.0. Indices 9 to 13 are
// the resistance ranges with "0.0". Index 0, 14 and -1 all give "0 V" and "0.0".
TEST(RangeCodeText, RtdTestPointsAndReadings) {
  const struct {
    int index;
    const char* point;
    const char* reading;
  } cases[] = {
      {0, "0 V", "0.0"},           {1, "387.55 OHM", "1544.0"},  {2, "387.55 OHM", "840.0"},
      {3, "391.391 OHM", "1544.0"}, {4, "391.391 OHM", "840.0"}, {5, "366.531 OHM", "482.0"},
      {6, "366.531 OHM", "250.0"}, {7, "18.72 OHM", "482.0"},    {8, "18.72 OHM", "250.0"},
      {9, "20 OHM", "0.0"},        {10, "200 OHM", "0.0"},       {11, "2 KOHM", "0.0"},
      {12, "20 KOHM", "0.0"},      {13, "100 KOHM", "0.0"},      {14, "0 V", "0.0"},
      {-1, "0 V", "0.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RtdTestPoint(c.index), c.point) << c.index;
    EXPECT_EQ(RtdRangeTopTemp(c.index), c.reading) << c.index;
  }
}

}  // namespace
}  // namespace tarvix
