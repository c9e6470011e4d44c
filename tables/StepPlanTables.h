#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The calibration plan of every board type: for each procedure button the input range, the calibration word, the
// calibrator test point, the expected reading and the input filter of its step.
namespace tarvix {

// The calibrator test points.
inline constexpr std::array<std::string_view, 36> TestPoints = {
    "0 V",     "20 mV",  "23.3 mV", "40 mV",  "75.6 mV", "100 mV",  "180 mV",   "200 mV",    "400 mV",
    "1.8 V",   "2 V",    "10 V",    "18 V",   "20 V",    "180 V",   "200 V",    "660 V",     "1 mA",
    "1.8 mA",  "2 mA",   "18 mA",   "20 mA",  "180 mA",  "200 mA",  "3.5 A",    "5 A",       "2 mV",
    "600 V",   "56.7 mV", "17.475 mV", "20 OHM", "200 OHM", "2 KOHM", "20 KOHM", "100 KOHM", "345.28 OHM",
};

// Key suffixes of section "Filter": the hex address of the word a step calibrates, or the name of a step
// (FC first cycle, QD quasi-diode, NG negative gain trim, NM VF nominal check, OO offset only, RA ratio,
// RT RTD current or R38 trim, TR R13/R14 trim, VE verify, ZA zero adjust).
inline constexpr std::array<std::string_view, 27> FilterKeys = {
    "19", "1A", "1E", "1F", "20", "21", "22", "23", "25", "24", "26", "27", "28", "2F",
    "C3", "C6", "C9", "FC", "QD", "NG", "NM", "OO", "RA", "RT", "TR", "VE", "ZA",
};

// Range codes by range index, one list per board family.
inline constexpr std::array<std::string_view, 9> DCRangeCodes = {"60", "61", "62", "63", "64", "70", "71", "72", "73"};
inline constexpr std::array<std::string_view, 10> ACRangeCodes = {"80", "81", "82", "83", "84",
                                                                  "90", "91", "92", "93", ""};
inline constexpr std::array<std::string_view, 11> AC23RangeCodes = {"80", "81", "82", "83", "", "90",
                                                                    "91", "92", "93", "84", "80"};
inline constexpr std::array<std::string_view, 5> LCRangeCodes = {"D0", "D1", "D2", "D3", "D4"};
inline constexpr std::array<std::string_view, 6> TCRangeCodes = {"60", "65", "40", "41", "48", "49"};
inline constexpr std::array<std::string_view, 14> RTDRangeCodes = {"E0", "50", "51", "52", "53", "54", "55",
                                                                   "56", "57", "E0", "E1", "E2", "E3", "E4"};
inline constexpr std::array<std::string_view, 3> VFRangeCodes = {"81", "91", "A1"};

// The range-code list of a board type (TC and Temp share one, AC2 and AC3 share one); empty for 9 and -1.
std::span<const std::string_view> RangeCodesOf(int scType);

// One procedure button's entry in its board's plan. A button past the plan's span has a filter entry only; "-"
// means none.
struct StepPlanRow {
  // A button inside the span of the plan.
  constexpr StepPlanRow(int button, int rangeIndex, std::int32_t wordAddress, std::string_view testPoint,
                        std::int32_t expectedCounts, std::string_view filterKey, std::string_view defaultFilter)
      : Button(button), Planned(true), RangeIndex(rangeIndex), WordAddress(wordAddress), TestPoint(testPoint),
        ExpectedCounts(expectedCounts), FilterKey(filterKey), DefaultFilter(defaultFilter) {}
  // A button past the span: its filter only.
  constexpr StepPlanRow(int button, std::string_view filterKey, std::string_view defaultFilter)
      : Button(button), FilterKey(filterKey), DefaultFilter(defaultFilter) {}

  int Button;
  bool Planned = false;
  int RangeIndex = 0;
  std::int32_t WordAddress = 0;  // 0: the step writes no calibration word
  std::string_view TestPoint;
  std::int32_t ExpectedCounts = 0;
  std::string_view FilterKey;      // "-" none
  std::string_view DefaultFilter;  // "-" none
};

// The plan of board type 0..8, in button order; empty for any other type.
std::span<const StepPlanRow> StepPlanRows(int scType);

}  // namespace tarvix
