#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "links/OutputPanel.h"

namespace tarvix {

// The meter inside the program in simulation mode: a 256-word memory that answers word and byte reads and keeps word
// writes, and readings scattered around a target the procedures set so that a demonstration run converges.
class MeterSimulator {
 public:
  // The first cycle in simulation: every record of the stream, and the correction (M 2, B 5) the run arrives at.
  static constexpr std::string_view SimFirstCycleRecord = "0000";
  static constexpr std::string_view SimFirstCycleMB = "0205";

  explicit MeterSimulator(OutputPanel& panel);

  // Words as the signed 16-bit values of their hex digits (FA20 is held as -1504).
  std::array<std::int32_t, 256> SimulatedNvm{};
  float SimReadingBase = 0.0f;   // centre of the reading, in counts
  float SimReadingNoise = 0.0f;  // half-width of the uniform scatter around it
  float SimReadingValue = 0.0f;  // the last reading
  bool SimReadingDecimal = false;  // one decimal instead of counts followed by "."

  // All words 0, then the default image.
  void LoadDefaultImage();
  void SeedRandom(std::uint32_t seed);
  void SeedRandomFromClock();
  // The next number of the program's random sequence, uniform in [0, 1).
  float NextRandom();

  // `command` is the bare command (letter, count character, address digits, tail); `unitAddress` the unit it is
  // meant for. An answer replaces `replyBuffer`; commands without an answer leave it as it was.
  void SimulateMeterCommand(const std::string& command, const std::string& unitAddress, std::string& replyBuffer);

  // The meter then reports no known board.
  void ClearSimBoardCode();

 private:
  void simulateWrite(const std::string& command, const std::string& unitAddress);
  std::string simulateRead(const std::string& command) const;
  std::string simulateReading();

  OutputPanel& panel_;
  std::mt19937 random_;
};

}  // namespace tarvix
