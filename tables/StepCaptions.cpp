/*
 * Maps a step code to its caption, empty outside 0..60.
 */
#include "tables/StepCaptions.h"

namespace tarvix {

std::string StepCaption(int code) {
  if (code < 0 || code >= StepCodeCount) return {};
  return std::string(StepCaptions[static_cast<std::size_t>(code)]);
}

}  // namespace tarvix
