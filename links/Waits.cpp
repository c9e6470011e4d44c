/*
 * Delay either sleeps through WaitForEvents until ms have elapsed or, when delays are off, pumps
 * events once. Every wait runs inside a WaitDepth, so Waiting reports whether a handler is running
 * within one.
 */
#include "links/Waits.h"

namespace tarvix {

void Waits::Delay(std::int32_t ms) {
  if (!DelaysEnabled) {
    DoEvents();
    return;
  }
  // Elapsed time, not a target tick: the wait ends after ms also across the tick's wrap.
  const std::int32_t start = platform_.Tick();
  // Each pass waits at most the remaining time: with ms 500 and 180 elapsed, the next wait is up
  // to 320.
  for (std::int32_t elapsed = TickElapsed(start, platform_.Tick()); elapsed < ms;
       elapsed = TickElapsed(start, platform_.Tick())) {
    WaitForEvents(ms - elapsed);
  }
}

namespace {

// Increments the depth on entry and decrements it on scope exit, also when the platform call
// throws.
class WaitDepth {
 public:
  explicit WaitDepth(int& depth) : depth_(++depth) {}
  ~WaitDepth() { --depth_; }
  WaitDepth(const WaitDepth&) = delete;
  WaitDepth& operator=(const WaitDepth&) = delete;

 private:
  int& depth_;
};

}  // namespace

void Waits::WaitForEvents(std::int32_t maxMs, int fd) {
  const WaitDepth depth(depth_);
  platform_.WaitForEvents(maxMs, fd);
}

void Waits::DoEvents() {
  const WaitDepth depth(depth_);
  platform_.DoEvents();
}

void Waits::DelayForced(std::int32_t ms) {
  const bool remembered = DelaysEnabled;
  DelaysEnabled = true;
  Delay(ms);
  DelaysEnabled = remembered;
}

}  // namespace tarvix
