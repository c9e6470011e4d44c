#pragma once

// The numbered pictures of a jumper header's cells (resources/pictures/<number>.png). 108, the middle of a
// horizontal shunt, exists among the pictures but no drawing needs it.
namespace tarvix::PinPicture {

inline constexpr int Empty = 101;            // no pin
inline constexpr int Bare = 102;             // a pin without a shunt
inline constexpr int ShuntTop = 103;         // pin at the upper end of a vertical shunt
inline constexpr int ShuntBottom = 104;      // pin at the lower end of a vertical shunt
inline constexpr int ShuntLeft = 105;        // pin at the left end of a horizontal shunt
inline constexpr int ShuntRight = 106;       // pin at the right end of a horizontal shunt
inline constexpr int ShuntOverEmpty = 107;   // a vertical shunt passing a cell without a pin

}  // namespace tarvix::PinPicture
