#include "links/Waits.h"

namespace tarvix {

void Waits::Delay(std::int32_t ms) {
  if (!DelaysEnabled) {
    platform_.DoEvents();
    return;
  }
  // Elapsed time, not a target tick: the wait ends after ms also across the tick's wrap.
  const std::int32_t start = platform_.Tick();
  for (std::int32_t elapsed = TickElapsed(start, platform_.Tick()); elapsed < ms;
       elapsed = TickElapsed(start, platform_.Tick())) {
    platform_.WaitForEvents(ms - elapsed);
  }
}

void Waits::DelayForced(std::int32_t ms) {
  const bool remembered = DelaysEnabled;
  DelaysEnabled = true;
  Delay(ms);
  DelaysEnabled = remembered;
}

}  // namespace tarvix
