#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvix {

// Test points of the thermocouple range indexes 0..5 (TC and Temp boards).
inline constexpr std::array<std::string_view, 6> TCTestPoints = {"200 mV", "200 mV", "32 FAR", "0 CEL", "32 FAR",
                                                                 "0 CEL"};

// Turns a board's range code (low byte of NVM word 0x10) into readable text and finds the range index and the
// calibrator setting with which that range can be tried on the meter.
class RangeCodeDecoder {
 public:
  // The text of the code on boards of type scType (the current board type, which also chooses the setting), "???"
  // when the type does not know the code. Always sets the two results below.
  std::string DescribeRangeCode(int scType, std::string_view code);

  int DescribedRangeIndex = -1;     // -1: the range has no test
  std::string DescribedRangeInput;  // its calibrator setting, "" when none
};

// The resistance that RTD range index i is tested with; "0 V" for an index without one.
std::string RtdTestPoint(int i);
// The reading an RTD meter shows at that resistance, for range indexes 1..8; "0.0" otherwise.
std::string RtdRangeTopTemp(int i);

}  // namespace tarvix
