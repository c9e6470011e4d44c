/*
 * Decodes a board's range code by searching a per-type table of known codes, then records the
 * range index and the calibrator setting for testing it. DescribeRangeCode overwrites both result
 * fields on every call. The RTD helpers give the test resistance and top reading for RTD range
 * indexes.
 */
#include "tables/RangeCodeText.h"

#include <span>

#include "tables/BoardTypes.h"
#include "tables/RangeNames.h"

namespace tarvix {

namespace {

// Returned when the board type's table has no entry for the code.
constexpr std::string_view UnknownCode = "???";
constexpr std::string_view ACTestFrequency = ", 300 Hz";

// text = prefix & name & unit
struct KnownCode {
  std::string_view code;
  std::string_view prefix;
  std::string_view name;
  std::string_view unit;
  int rangeIndex;  // -1: no test
};

// Short names for the degree suffixes so each table row fits on one line.
constexpr std::string_view F = DegFSuffix, C = DegCSuffix;

constexpr KnownCode DCCodes[] = {
    {"60", "DC ", "200 mV", "", 0},      {"61", "DC ", "2 V", "", 1},         {"62", "DC ", "20 V", "", 2},
    {"63", "DC ", "200 V", "", 3},       {"64", "DC ", "600 V", "", 4},       {"70", "DC ", "2 mA", "", 5},
    {"71", "DC ", "20 mA", "", 6},       {"72", "DC ", "200 mA", "", 7},      {"73", "DC ", "5 A", "", 8},
    {"A0", "Ratio ", "200 mV", "", -1},  {"A1", "Ratio ", "2 V", "", -1},     {"A2", "Ratio ", "20 V", "", -1},
};
// AC, AC2 and AC3 boards; on AC boards "84" is range index 4.
constexpr KnownCode ACCodes[] = {
    {"80", "RMS ", "200 mV", "", 0},     {"81", "RMS ", "2 V", "", 1},        {"82", "RMS ", "20 V", "", 2},
    {"83", "RMS ", "200 V", "", 3},      {"84", "RMS ", "600 V", "", 9},      {"90", "RMS ", "2 mA", "", 5},
    {"91", "RMS ", "20 mA", "", 6},      {"92", "RMS ", "200 mA", "", 7},     {"93", "RMS ", "5 A", "", 8},
};
constexpr KnownCode LCCodes[] = {
    {"C0", "Strain ", "20 mV", "", 0},   {"C1", "Strain ", "50 mV", "", 1},   {"C2", "Strain ", "100 mV", "", 2},
    {"C3", "Strain ", "250 mV", "", 3},  {"C4", "Strain ", "500 mV", "", 4},
    {"D0", "DC ", "20 mV", "", 0},       {"D1", "DC ", "50 mV", "", 1},       {"D2", "DC ", "100 mV", "", 2},
    {"D3", "DC ", "250 mV", "", 3},      {"D4", "DC ", "500 mV", "", 4},
};
// TC boards; Temp boards know these and then TempCodes.
constexpr KnownCode TCCodes[] = {
    {"40", "", "J", F, 2}, {"41", "", "J", C, 3}, {"42", "", "K", F, 2}, {"43", "", "K", C, 3},
    {"44", "", "N", F, 2}, {"45", "", "N", C, 3}, {"46", "", "E", F, 2}, {"47", "", "E", C, 3},
    {"48", "", "t", F, 4}, {"49", "", "t", C, 5}, {"4A", "", "S", F, 4}, {"4B", "", "S", C, 5},
    {"4C", "", "r", F, 4}, {"4D", "", "r", C, 5},
};
constexpr KnownCode TempCodes[] = {
    {"50", "", "4d", F, -1}, {"51", "", "4d", C, -1}, {"52", "", "4A", F, -1}, {"53", "", "4A", C, -1},
    {"54", "", "3d", F, -1}, {"55", "", "3d", C, -1}, {"56", "", "3A", F, -1}, {"57", "", "3A", C, -1},
    {"58", "", "2d", F, -1}, {"59", "", "2d", C, -1}, {"5A", "", "2A", F, -1}, {"5B", "", "2A", C, -1},
    {"5C", "", "Short", "", -1},
};
constexpr KnownCode RTDCodes[] = {
    {"50", "", "DIN", F, 1},  {"51", "", "DIN", C, 2},  {"52", "", "ANSI", F, 3}, {"53", "", "ANSI", C, 4},
    {"54", "", "Ni", F, 5},   {"55", "", "Ni", C, 6},   {"56", "", "Cu", F, 7},   {"57", "", "Cu", C, 8},
    {"5C", "", "Short", "", -1},
    {"E0", "", "20 Ohms", "", 9},  {"E1", "", "200 Ohms", "", 10}, {"E2", "", "2 kOhms", "", 11},
    {"E3", "", "20 kOhms", "", 12}, {"E4", "", "200 kOhms", "", 13},
};
constexpr KnownCode VFCodes[] = {
    {"81", "", "VF 4-20 mA", "", -1}, {"91", "", "VF 0-1 mA", "", -1}, {"A1", "", "VF 0-10 V", "", -1},
};

// The board type numbers the switches below dispatch on; any other scType finds no code and gets
// no test input.
constexpr int DC = 0, AC = 1, LC = 2, TC = 3, VF = 4, AC2 = 5, AC3 = 6, Temp = 7, RTD = 8;

// Linear search in table order; the first matching code wins, and nullptr means no match.
const KnownCode* find(std::span<const KnownCode> codes, std::string_view code) {
  for (const KnownCode& known : codes)
    if (known.code == code) return &known;
  return nullptr;
}

// Codes are only unique within a type, so the type picks the table: "50" on a Temp board gives
// "4d" in Fahrenheit with no test, and on an RTD board "DIN" in Fahrenheit with index 1. Temp
// boards try the TC table first and then their own.
const KnownCode* findForType(int scType, std::string_view code) {
  switch (scType) {
    case DC: return find(DCCodes, code);
    case AC: case AC2: case AC3: return find(ACCodes, code);
    case LC: return find(LCCodes, code);
    case TC: return find(TCCodes, code);
    case Temp: {
      const KnownCode* known = find(TCCodes, code);
      return known ? known : find(TempCodes, code);
    }
    case RTD: return find(RTDCodes, code);
    case VF: return find(VFCodes, code);
    default: return nullptr;
  }
}

// The calibrator setting of range index i (valid for the type) on boards of type scType.
std::string testInput(int scType, int i) {
  // Only called with an index of 0 or more, so the cast cannot wrap.
  const auto k = static_cast<std::size_t>(i);
  switch (scType) {
    case DC: return std::string(DCRangeNames[k]);
    // AC test inputs reuse the DC range names plus the test frequency, e.g. code "82" gives index
    // 2 and "20 V, 300 Hz".
    case AC: case AC2: case AC3: return std::string(DCRangeNames[k]) + std::string(ACTestFrequency);
    case LC: return std::string(LCRangeNames[k]);
    case TC: case Temp: return std::string(TCTestPoints[k]);
    case RTD: return RtdTestPoint(i);
    default: return {};
  }
}

}  // namespace

std::string RangeCodeDecoder::DescribeRangeCode(int scType, std::string_view code) {
  // Cleared first so that an unknown code leaves index -1 and an empty input.
  DescribedRangeIndex = -1;
  DescribedRangeInput.clear();
  const KnownCode* known = findForType(scType, code);
  if (!known) return std::string(UnknownCode);
  DescribedRangeIndex = known->rangeIndex;
  // ACCodes gives "84" index 9; an AC board then takes index 4 and its setting from
  // DCRangeNames[4], while AC2 and AC3 boards keep 9.
  if (scType == AC && DescribedRangeIndex == 9) DescribedRangeIndex = 4;  // the AC board's own 600 V range
  // Only a range with a test gets a calibrator setting.
  if (DescribedRangeIndex >= 0) DescribedRangeInput = testInput(scType, DescribedRangeIndex);
  // E.g. TC code "41" gives "" + "J" + the Celsius suffix.
  return std::string(known->prefix) + std::string(known->name) + std::string(known->unit);
}

// The Fahrenheit and Celsius index of a sensor share one resistance; index 0 and anything past 13
// fall to "0 V".
std::string RtdTestPoint(int i) {
  switch (i) {
    case 1: case 2: return "387.55 OHM";
    case 3: case 4: return "391.391 OHM";
    case 5: case 6: return "366.531 OHM";
    case 7: case 8: return "18.72 OHM";
    case 9: return "20 OHM";
    case 10: return "200 OHM";
    case 11: return "2 KOHM";
    case 12: return "20 KOHM";
    case 13: return "100 KOHM";
    default: return "0 V";
  }
}

std::string RtdRangeTopTemp(int i) {
  switch (i) {
    case 1: case 3: return "1544.0";  // DIN and ANSI, Fahrenheit
    case 2: case 4: return "840.0";   // their Celsius ranges
    case 5: case 7: return "482.0";   // Ni and Cu, Fahrenheit
    case 6: case 8: return "250.0";
    // Index 0 and the resistance ranges 9..13 have no top temperature.
    default: return "0.0";
  }
}

}  // namespace tarvix
