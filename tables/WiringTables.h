#pragma once

#include <array>
#include <cstdint>

// The wires of the three sensors the input wiring diagram draws. Row i is drawn on wire line i. The X ends are
// distances from the frame's right edge, so a drawing in a wider frame keeps the terminals on the right; the Y ends
// are absolute. (The rows carry the columns WireX1A, WireY1A, WireX2A, WireY2A of table A, and so on.)
namespace tarvix {

struct WireEnds {
  std::int16_t X1, Y1, X2, Y2;
};

// clang-format off
// Six-wire bridge with sense leads (terminal layout 9, frame 2000 wide).
inline constexpr std::array<WireEnds, 17> WireTableA = {{
    //  X1    Y1    X2    Y2
    {1120, 1750, 1600, 1750},  //  0
    {1120, 1510, 1360, 1510},  //  1
    {1120, 1230, 1270, 1230},  //  2
    {1120,  990, 1320,  990},  //  3
    {1120,  710, 1600,  710},  //  4
    {1270, 1390, 1880, 1390},  //  5
    {1600,  710, 1600,  470},  //  6
    {1320,  990, 1600, 1270},  //  7
    {1600, 1270, 1880,  990},  //  8
    {1880,  990, 1600,  710},  //  9
    {1320,  990, 1600,  710},  // 10
    {1270, 1230, 1270, 1390},  // 11
    {1880, 1390, 1880,  990},  // 12
    {1600, 1750, 1600, 1270},  // 13
    {1120,  470, 1600,  470},  // 14
    {1360, 1270, 1600, 1270},  // 15
    {1360, 1510, 1360, 1270},  // 16
}};

// Four-wire bridge (terminal layout 4, frame 2000 wide).
inline constexpr std::array<WireEnds, 14> WireTableB = {{
    //  X1    Y1    X2    Y2
    {1120, 1750, 1920, 1750},  //  0
    {1120, 1510, 1600, 1510},  //  1
    {1120, 1230, 1270, 1230},  //  2
    {1120,  990, 1360,  990},  //  3
    {1270,  790, 1840,  790},  //  4
    {1600, 1030, 1920, 1030},  //  5
    {1360, 1270, 1360,  990},  //  6
    {1360, 1270, 1600, 1510},  //  7
    {1600, 1510, 1840, 1270},  //  8
    {1840, 1270, 1600, 1030},  //  9
    {1360, 1270, 1600, 1030},  // 10
    {1270, 1230, 1270,  790},  // 11
    {1840,  790, 1840, 1270},  // 12
    {1920, 1750, 1920, 1030},  // 13
}};

// Four-wire RTD, a box with two leads at each end (terminal layout 10, frame 1700 wide).
inline constexpr std::array<WireEnds, 14> WireTableC = {{
    //  X1    Y1    X2    Y2
    {1120, 1750, 1470, 1750},  //  0
    {1120, 1510, 1245, 1510},  //  1
    {1120, 1230, 1320, 1230},  //  2
    {1120,  990, 1470,  990},  //  3
    {1320, 1690, 1470, 1690},  //  4
    {1245, 1050, 1470, 1050},  //  5
    {1245, 1510, 1245, 1050},  //  6
    {1380, 1630, 1560, 1630},  //  7
    {1560, 1630, 1560, 1110},  //  8
    {1380, 1110, 1560, 1110},  //  9
    {1380, 1630, 1380, 1110},  // 10
    {1320, 1230, 1320, 1690},  // 11
    {1470, 1750, 1470, 1630},  // 12
    {1470, 1110, 1470,  990},  // 13
}};
// clang-format on

}  // namespace tarvix
