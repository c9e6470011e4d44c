#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvix {

// The arithmetic of the first-cycle correction, apart from the meter: the records of one input point folded into
// ten column averages, and the averages of all points turned into the correction bytes M and B.
//
// A record is the four data characters of one 5-byte record: the delta word is characters 3 and 4, the level word
// characters 2 and 3, each high byte first.
namespace firstcycle {

inline constexpr int Groups = 15;          // groups of one input point
inline constexpr int RecordsPerGroup = 4;
inline constexpr int Columns = 10;
inline constexpr int MaxSteps = 5;
inline constexpr int CorrectionRows = 6;   // rows of M(k) and B(k)
inline constexpr std::int32_t MaxDelta = 5000;  // a larger difference between two records is a data error

using GroupRecords = std::array<std::array<std::string, RecordsPerGroup>, Groups>;
// Step 1..5 as index 0..4, column 1..10 as index 0..9.
using Averages = std::array<std::array<float, Columns>, MaxSteps>;

// Delta word of `a` minus that of `b`, wrapped into -32768..32767; `dataError` is set when it is beyond 5000
// counts either way (and left alone otherwise).
std::int32_t FirstCycleDelta(std::string_view a, std::string_view b, bool& dataError);
// The level word of a record.
std::int32_t FirstCycleWord(std::string_view record);

// The ten column sums of one input point's 15 groups, taken in five passes of three groups.
std::array<std::int32_t, Columns> FoldFirstCycleGroups(const GroupRecords& groups, bool& dataError);
// The average of a column sum: (S + 2.5) / 5, halves to even.
float FirstCycleAverage(std::int32_t sum);

// What the averages of `stepCount` input points (3 or 5) give.
struct Correction {
  // M(k) and B(k) of rows k = 1..6 as index 0..5, single precision; not finite where a divisor was zero.
  std::array<float, CorrectionRows> RowM{};
  std::array<float, CorrectionRows> RowB{};
  std::int64_t M = 0;
  std::int64_t B = 0;
  // M and B are numbers that fit a signed byte each. Otherwise there is no word: a wrapped byte would correct
  // the meter by some other amount.
  bool Valid = false;
  std::string Word;  // four hex digits, M's two then B's two; empty unless Valid
};
Correction ComputeCorrection(const Averages& averages, int stepCount);

}  // namespace firstcycle
}  // namespace tarvix
