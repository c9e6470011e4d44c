#pragma once

#include <string_view>

namespace tarvix {

// Line settings of both instrument ports: 9600 baud, no parity, 8 data bits, 1 stop bit.
inline constexpr std::string_view InstrumentPortSettings = "9600,n,8,1";

}  // namespace tarvix
