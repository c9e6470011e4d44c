#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tables/BoardTypes.h"

// Names of the input ranges, indexed by the range index of the board (the same index selects its range code).
namespace tarvix {

// DC, AC, AC2 and AC3 boards. Index 4 exists on DC and AC boards only, 9 and 10 on AC2 and AC3 boards only.
inline constexpr std::array<std::string_view, 11> DCRangeNames = {
    "200 mV",  // 0
    "2 V",     // 1
    "20 V",    // 2
    "200 V",   // 3
    "660 V",   // 4
    "2 mA",    // 5
    "20 mA",   // 6
    "200 mA",  // 7
    "5 A",     // 8
    "600 V",   // 9
    "200 mV",  // 10
};

// Strain boards.
inline constexpr std::array<std::string_view, 5> LCRangeNames = {"20 mV", "50 mV", "100 mV", "250 mV", "500 mV"};

// Thermocouple boards: TC uses 0..5, Temp 0..9. The first character is the thermocouple type the calibrator is set to.
inline const std::array<std::string, 10> TCLabels = {
    "J,K,E,N",                              // 0
    "T,R,S",                                // 1
    "J,K,E,N" + std::string(DegFSuffix),    // 2
    "J,K,E,N" + std::string(DegCSuffix),    // 3
    "T,R,S" + std::string(DegFSuffix),      // 4
    "T,R,S" + std::string(DegCSuffix),      // 5
    "Upscale",                              // 6
    "Downscale",                            // 7
    "4-wire",                               // 8
    "3-wire",                               // 9
};

}  // namespace tarvix
