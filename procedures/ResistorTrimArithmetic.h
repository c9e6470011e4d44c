#pragma once

#include <array>
#include <string>

namespace tarvix {

// The resistors the R13/R14 trim of the AC2 board recommends, from the readings at +200 mV and -200 mV.
//
// A resistor code is a decimal number whose digits each select one resistor: 1000 "10M", 100 "4.3M", 10 "2M",
// 1 "1M"; 0 none.
constexpr int R1314Rows = 14;
// The upper bound of each row's deviation; the last row is an end mark that is never reported.
inline constexpr std::array<double, R1314Rows> R1314Thresholds = {
    0.0005, 0.00116, 0.00182, 0.0025, 0.0029, 0.00365, 0.0045, 0.0055, 0.0066, 0.0075, 0.00834, 0.0095, 0.012, 10.0};
// Row 5 is not the mirror of its positive side (R13 0, R14 4.3M): the negative side adds 10M and 4.3M to R13.
inline constexpr std::array<short, R1314Rows> R13CodePos = {0, 0, 1000, 0, 100, 0, 1000, 0, 0, 0, 100, 1000, 0, 0};
inline constexpr std::array<short, R1314Rows> R14CodePos = {0, 1000, 100, 100, 10, 100, 10, 10, 1010, 110, 1, 1, 1, 0};
inline constexpr std::array<short, R1314Rows> R13CodeNeg = {0, 1000, 100, 100, 10, 1100, 10, 10, 1010, 110, 1, 1, 1, 0};
inline constexpr std::array<short, R1314Rows> R14CodeNeg = {0, 0, 1000, 0, 100, 0, 1000, 0, 0, 0, 100, 1000, 0, 0};

struct R13R14Resistors {
  bool Error = false;  // no row fits (a deviation of 0.012 or more), or there is no deviation to judge
  int R13Code = 0;
  int R14Code = 0;
};

// dev = minus / plus - 1 in single precision; its magnitude picks the row (a deviation equal to a bound falls into
// the next row) and its sign the columns. A +200 mV reading of 0 gives no deviation: an error, nothing computed.
R13R14Resistors ComputeR13R14Resistors(float plusReading, float minusReading);

// "Nothing" for 0, else the resistors of the code joined by " and ": 1100 gives "10M and 4.3M".
std::string ResistorText(int code);

}  // namespace tarvix
