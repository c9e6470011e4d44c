/*
 * Turns the relative difference between a minus and a plus reading into R13/R14 codes from
 * threshold tables, and spells out a resistor code.
 */
#include "procedures/ResistorTrimArithmetic.h"

#include <cmath>

namespace tarvix {

R13R14Resistors ComputeR13R14Resistors(float plusReading, float minusReading) {
  // A zero or non-finite ratio returns the result with only its first member set.
  if (plusReading == 0.0f) return {true};
  // For example, plus 1000 and minus 990 give -0.01, so the negative tables are looked up with
  // 0.01.
  float dev = minusReading / plusReading - 1.0f;
  if (!std::isfinite(dev)) return {true};
  const bool negative = dev < 0.0f;
  if (negative) dev = -dev;
  std::size_t i = 0;
  while (R1314Thresholds[i] <= dev && R1314Thresholds[i] < 1.0) ++i;
  if (R1314Thresholds[i] >= 1.0) return {true};
  return negative ? R13R14Resistors{false, R13CodeNeg[i], R14CodeNeg[i]}
                  : R13R14Resistors{false, R13CodePos[i], R14CodePos[i]};
}

// Each decimal digit stands for one resistor: 1010 gives "10M and 2M", and any units left over add
// "1M".
std::string ResistorText(int code) {
  if (code == 0) return "Nothing";
  struct Resistor {
    int digit;
    const char* name;
  };
  constexpr Resistor kResistors[] = {{1000, "10M"}, {100, "4.3M"}, {10, "2M"}};
  std::string text;
  const auto append = [&text](const char* name) { text += text.empty() ? name : std::string(" and ") + name; };
  for (const Resistor& r : kResistors) {
    if (code >= r.digit) {
      code -= r.digit;
      append(r.name);
    }
  }
  if (code > 0) append("1M");
  return text;
}

}  // namespace tarvix
