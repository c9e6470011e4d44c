/*
 * Folds one input point's fifteen groups of four records into ten column sums and averages, then
 * fits each of six rows against its level column across the points to get a slope M(k) and offset
 * B(k). The rows combine into a single M and B that must each fit a signed byte. Nothing here
 * keeps state between calls.
 */
#include "links/FirstCycleArithmetic.h"

#include <cmath>
#include <limits>

#include "platform/Text.h"

namespace tarvix::firstcycle {

namespace {

constexpr int PassLength = 3;  // groups of one pass: the meter's ground, quasi-diode and reference frames
constexpr double ByteLow = -128.0;
constexpr double ByteHigh = 127.0;

// Character `i` (0-based) of a record as a byte; a short record reads 0 there.
std::int32_t byteAt(std::string_view record, std::size_t i) {
  return i < record.size() ? static_cast<unsigned char>(record[i]) : 0;
}

// Bytes 0x12 and 0x34 in characters 2 and 3 give 0x1234, 4660.
std::int32_t deltaWord(std::string_view record) { return byteAt(record, 2) * 256 + byteAt(record, 3); }

// A zero divisor gives no number, never a division by zero.
double quotient(double dividend, double divisor) {
  return divisor == 0.0 ? std::numeric_limits<double>::quiet_NaN() : dividend / divisor;
}

}  // namespace

std::int32_t FirstCycleDelta(std::string_view a, std::string_view b, bool& dataError) {
  // The wrap treats the word as a rolling 16-bit counter: 0x0005 minus 0xFFFE is -65529, plus
  // 65536 gives 7.
  std::int32_t d = deltaWord(a) - deltaWord(b);
  if (d < -32768) {
    d += 65536;
  } else if (d >= 32768) {
    d -= 65536;
  }
  // The flag is only ever set here, so a caller must clear it before a new fold.
  if (d > MaxDelta || d < -MaxDelta) dataError = true;
  return d;
}

std::int32_t FirstCycleWord(std::string_view record) { return byteAt(record, 1) * 256 + byteAt(record, 2); }

std::array<std::int32_t, Columns> FoldFirstCycleGroups(const GroupRecords& groups, bool& dataError) {
  std::array<std::int32_t, Columns> s{};
  for (int g = 0; g < Groups; ++g) {
    const auto& r = groups[static_cast<std::size_t>(g)];
    // Positions 0, 1 and 2 feed columns 1-2, 3-4 and 5-6 with deltas and columns 7, 8 and 9 with
    // levels; position 0 also feeds column 10, so each column gathers five groups.
    const int position = g % PassLength;  // 0: first group of its pass, 1: second, 2: third
    const auto first = static_cast<std::size_t>(2 * position);
    s[first] += FirstCycleDelta(r[0], r[1], dataError);
    s[first + 1] += FirstCycleDelta(r[2], r[3], dataError);
    s[static_cast<std::size_t>(6 + position)] += FirstCycleWord(r[1]);
    if (position == 0) s[9] += FirstCycleWord(r[3]);
  }
  return s;
}

float FirstCycleAverage(std::int32_t sum) {
  // Sum 10 gives 12.5 / 5 = 2.5, which rounds to 2; sum 12 gives 2.9, which rounds to 3.
  return static_cast<float>(text::RoundHalfEven((static_cast<double>(sum) + 2.5) / 5.0));
}

Correction ComputeCorrection(const Averages& averages, int stepCount) {
  Correction out;
  // Outside 2..MaxSteps the result stays invalid with an empty word.
  if (stepCount < 2 || stepCount > MaxSteps) return out;
  const int n = stepCount;
  auto f = [&averages](int i, int c) -> double {
    return averages[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c - 1)];
  };

  double sumM = 0.0;
  for (int k = 1; k <= CorrectionRows; ++k) {
    const int j = 7 + (k - 1) / 2;  // the level column of the row's frame: 7, 7, 8, 8, 9, 9
    const double s = k % 2 == 1 ? -1.0 : 1.0;
    double slopes = 0.0;
    for (int i = 1; i < n; ++i) {
      // A zero divisor makes the quotient NaN, which carries through m and sumM and then fails the
      // range test below.
      slopes += quotient(256.0 * s * (f(i, k) - f(i + 1, k)), (f(i, j) - f(i, 10)) - (f(i + 1, j) - f(i + 1, 10)));
    }
    const float m = static_cast<float>(slopes / (n - 1));
    auto t = [&](int i) { return f(i, k) - s * m * (f(i, j) - f(i, 10)) / 256.0; };
    double spread = 0.0;
    for (int i = 1; i < n; ++i) spread += t(i) - t(n);
    // t(n) plus the n-1 differences divided by n works out to the mean of t over all n points.
    const float b = static_cast<float>(t(n) + spread / n);
    out.RowM[static_cast<std::size_t>(k - 1)] = m;
    out.RowB[static_cast<std::size_t>(k - 1)] = b;
    sumM += m;
  }

  // floor(x + 0.5) rounds halves upward: 2.5 gives 3, and -2.5 gives -2.
  const double wholeM = std::floor(sumM / CorrectionRows + 0.5);
  if (!(wholeM >= ByteLow && wholeM <= ByteHigh)) return out;  // also when it is no number
  out.M = static_cast<std::int64_t>(wholeM);
  // With M zero, B stays 0 and the division by 8M is never made.
  if (out.M != 0) {
    const auto& b = out.RowB;
    // The first two rows count twice, so the weights total 8.
    const double sumB = 2.0 * b[0] + 2.0 * b[1] + b[2] + b[3] + b[4] + b[5];
    const double wholeB = std::floor(sumB / (8.0 * static_cast<double>(out.M)) + 0.5);
    if (!(wholeB >= ByteLow && wholeB <= ByteHigh)) return out;
    out.B = static_cast<std::int64_t>(wholeB);
  }
  out.Valid = true;
  out.Word = text::HexDigits(out.M, 2) + text::HexDigits(out.B, 2);
  return out;
}

}  // namespace tarvix::firstcycle
