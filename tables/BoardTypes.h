#pragma once

#include <array>
#include <string>
#include <string_view>

// The names of the signal-conditioner board types and the degree sign: constants any layer may use without the
// tables module. The names are also the type part of every settings key, so they must not change.
namespace tarvix {

inline constexpr int SCTypeCount = 10;  // 0..8 boards, 9 the analog-output row of the calibration tables

inline constexpr std::array<std::string_view, SCTypeCount> SCTypeNames = {
    "DC", "AC", "LC", "TC", "VF", "AC2", "AC3", "Temp", "RTD", "AN",
};

// The name of type t, "" outside 0..9.
std::string SCTypeName(int t);

// The index of the first type named exactly `name` (case-sensitive), -1 when none is.
int SCTypeIndex(std::string_view name);

// The board type of a board code whose type it alone decides ("02" AC, "12" AC2, "22" AC3, "03" LC, "31" TC,
// "41" RTD); -1 for any other code, among them "01", whose DC, Temp and RTD boards are told apart by their range.
int SCTypeOfBoardCode(std::string_view board);

// The degree sign in the program's UTF-8 text, and the endings of Celsius and Fahrenheit names.
inline constexpr std::string_view DegSign = "\xC2\xB0";
inline constexpr std::string_view DegCSuffix = " \xC2\xB0" "C";
inline constexpr std::string_view DegFSuffix = " \xC2\xB0" "F";

// The jumper block drawn for each board type: AC2 boards use the AC block; the analog-output row has none of its own.
inline constexpr std::array<int, SCTypeCount> JumperBlockForSC = {0, 1, 2, 3, 4, 1, 6, 7, 8, 0};

}  // namespace tarvix
