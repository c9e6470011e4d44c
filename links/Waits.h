#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace tarvix {

// Milliseconds from `start` to `now` on the wrapping 32-bit tick.
inline std::int32_t TickElapsed(std::int32_t start, std::int32_t now) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(start));
}

// The program's pauses. A wait keeps the window alive: every handler can run inside it, and the waiting code
// learns of a click only through the flags the handler sets. A wait sleeps; it never spins.
class Waits {
 public:
  explicit Waits(Platform& platform) : platform_(platform) {}

  // Only True makes Delay wait; the simulation toggle turns real waits off.
  bool DelaysEnabled = true;

  void Delay(std::int32_t ms);
  // Waits even when delays are off, and puts the flag back as it was before (whatever a handler stored meanwhile).
  void DelayForced(std::int32_t ms);

  // Every wait of the program goes through these two, so that the window knows whether a handler runs inside
  // another's wait: a way off the page taken then must end the request that waits.
  void WaitForEvents(std::int32_t maxMs, int fd = -1);
  void DoEvents();
  bool Waiting() const { return depth_ > 0; }

  Platform& platform() const { return platform_; }

 private:
  Platform& platform_;
  int depth_ = 0;
};

}  // namespace tarvix
