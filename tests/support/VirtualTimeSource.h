#pragma once

#include <cstdint>
#include <optional>

namespace tarvix::testing {

// Something in a test that acts at points of virtual time (an instrument emulator, a line delivering bytes).
// The test platform's clock jumps to the earliest of them instead of ticking through the gap.
class VirtualTimeSource {
 public:
  virtual ~VirtualTimeSource() = default;
  // The virtual time of the next thing this source will do, strictly after the last RunUntil, or nullopt.
  virtual std::optional<std::int64_t> NextEventAt() const = 0;
  // Do everything due at or before now.
  virtual void RunUntil(std::int64_t now) = 0;
};

}  // namespace tarvix::testing
