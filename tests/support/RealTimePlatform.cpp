#include "tests/support/RealTimePlatform.h"

#include <algorithm>

#include <poll.h>

namespace tarvix::testing {

std::int32_t RealTimePlatform::Tick() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms.count()));
}

void RealTimePlatform::DoEvents() { ++DoEventsCalls; }

void RealTimePlatform::WaitForEvents(std::int32_t maxMs, int fd) {
  ++DoEventsCalls;
  pollfd watched{fd, POLLIN, 0};
  // A negative descriptor is ignored by poll(), which then only sleeps.
  ::poll(&watched, 1, std::max<std::int32_t>(0, maxMs));
}

}  // namespace tarvix::testing
