#pragma once

#include <cstdint>

namespace tarvix::forms {

// Twips: 1440 to the inch, 15 to a pixel on the screen.
using Twips = std::int32_t;

struct Size {
  Twips Width = 0;
  Twips Height = 0;
  bool operator==(const Size&) const = default;
};

// A control placed here is off-screen: invisible without being hidden.
inline constexpr Twips ParkedLeft = -12000;

}  // namespace tarvix::forms
