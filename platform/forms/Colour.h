#pragma once

#include <cstdint>

namespace tarvix::forms {

// Legacy colour values: 0x00BBGGRR, or a system colour index 0x800000nn. Only the renderer converts them.
using Colour = std::uint32_t;

namespace colours {
inline constexpr Colour Cyan = 0xFFFF00;
inline constexpr Colour Green = 0xFF00;
inline constexpr Colour Red = 0xFF;
inline constexpr Colour Yellow = 0xFFFF;
inline constexpr Colour White = 0xFFFFFF;
inline constexpr Colour Black = 0x0;
inline constexpr Colour ScrollBars = 0x80000000;       // window background of the procedure buttons
inline constexpr Colour WindowBackground = 0x80000005;
inline constexpr Colour WindowText = 0x80000008;
inline constexpr Colour ButtonFace = 0x8000000F;
inline constexpr Colour ButtonText = 0x80000012;
inline constexpr Colour InfoBackground = 0x80000018;
}  // namespace colours

constexpr bool isSystemColour(Colour c) { return (c & 0xFF000000u) == 0x80000000u; }

}  // namespace tarvix::forms
