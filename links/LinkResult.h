#pragma once

#include <cstdint>

namespace tarvix {

// The result of opening an instrument link: 0 the instrument answered (or there was nothing to open), 99 it did
// not answer, any other value the number of the port error that ended the opening (the link keeps its text).
using LinkResult = std::int16_t;

inline constexpr LinkResult LinkNotFound = 99;

}  // namespace tarvix
