#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "tables/BoardTypes.h"

// The jumper letters and range captions of the jumper drawings, by range index. A letter names one shunt position
// on the board; an entry may list several, separated by commas; "" fits no shunt.
namespace tarvix {

template <std::size_t N>
using JumperSet = std::array<std::string_view, N>;

// clang-format off
//                                               0    1      2    3    4    5      6      7      8        9      10   11   12   13
inline constexpr JumperSet<9> DCJumperSet1 = {   "A", "A",   "B", "B", "B", "A",   "A",   "A",   "A"};
inline constexpr JumperSet<9> DCJumperSet2 = {   "f", "f",   "h", "h", "g", "e,g", "d,g", "c,g", "a,b,g"};
inline constexpr JumperSet<9> DCJumperSet3 = {   "b", "a",   "b", "a", "a", "b",   "b",   "b",   "b"};
inline constexpr JumperSet<10> ACJumperSet1 = {  "g", "g",   "h", "h", "f", "e,f", "d,f", "c,f", "a,b,f", "f"};
inline constexpr JumperSet<10> ACJumperSet2 = {  "k", "j",   "k", "j", "j", "k",   "k",   "k",   "m",     "j"};
inline constexpr JumperSet<11> AC3JumperSet1 = { "j", "g,h", "i", "k", "",  "l,k", "m",   "m",   "m",     "m",   "j"};
inline constexpr JumperSet<11> AC3JumperSet2 = { "",  "c",   "c", "c", "",  "",    "b",   "a",   "c,d,e", "c",   "f"};
inline constexpr JumperSet<5> LCJumperSet = {    "e", "a",   "b", "c", "d"};
inline constexpr JumperSet<6> TCJumperSet = {    "",  "j",   "",  "",  "j", "j"};
inline constexpr JumperSet<10> TempJumperSet = { "e", "f",   "e", "e", "f", "f",   "c",   "d",   "b,e",   "a,e"};
inline constexpr JumperSet<14> RTDJumperSet = {  "",  "a",   "a", "a", "a", "a",   "a",   "b",   "b",     "b",   "c", "d", "e", "f"};
inline constexpr JumperSet<3> VFJumperSet = {    "b", "a",   ""};
inline constexpr JumperSet<2> AnaOutJumperSet = {"a", "b"};
// clang-format on

// Captions of the RTD, VF and analog-output drawings. RTD: 0 the 4-wire input, 1..8 each sensor in degrees F then
// C, 9..13 the resistance ranges.
inline const std::array<std::string, 14> RTDLabels = {
    "4-Wire",
    "DIN385" + std::string(DegFSuffix),   "DIN385" + std::string(DegCSuffix),
    "ANSI3902" + std::string(DegFSuffix), "ANSI3902" + std::string(DegCSuffix),
    "Ni120" + std::string(DegFSuffix),    "Ni120" + std::string(DegCSuffix),
    "Cu10" + std::string(DegFSuffix),     "Cu10" + std::string(DegCSuffix),
    "20 Ohms", "200 Ohms", "2 kOhms", "20 kOhms", "200 kOhms",
};
inline constexpr std::array<std::string_view, 3> VFRangeNames = {"4-20 mA", "0-1 mA", "0-10 V"};
inline constexpr std::array<std::string_view, 2> PolarityNames = {"UniPolar", "BiPolar"};

}  // namespace tarvix
