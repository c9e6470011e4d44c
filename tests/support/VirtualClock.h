#pragma once

#include <cstdint>

namespace tarvix::testing {

// Virtual milliseconds since the test began.
class VirtualClock {
 public:
  virtual ~VirtualClock() = default;
  virtual std::int64_t Now() const = 0;
};

}  // namespace tarvix::testing
