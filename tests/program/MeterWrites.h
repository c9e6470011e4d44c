#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/MeterEmulator.h"

namespace tarvix {

// The words a command writes, from the top address down: "W", their count, the top address, the words. Any other
// command, or a write the meter could not have read, gives nothing.
std::vector<std::pair<int, std::uint16_t>> WordsWritten(const std::string& command);

// The meter's whole memory of words, by address.
std::vector<std::uint16_t> MeterWords(const testing::MeterEmulator& meter);

}  // namespace tarvix
