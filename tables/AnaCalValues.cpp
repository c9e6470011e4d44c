/*
 * Finds an analog-output value by its short name and cuts its four-character word out of a start
 * image.
 */
#include "tables/AnaCalValues.h"

namespace tarvix {

int AnaCalValueIndex(std::string_view name) {
  for (int j = 0; j < AnaCalValueCount; ++j)
    if (AnaCalValueNames[static_cast<std::size_t>(j)] == name) return j;
  return -1;
}

std::string AnaCalWord(std::string_view image, int j) {
  if (j < 0 || j >= AnaCalValueCount) return {};
  // AnaCalCharPos is 1-based: value 0 at 13 takes image characters 12 to 15, fewer near the end.
  const auto first = static_cast<std::size_t>(AnaCalCharPos[static_cast<std::size_t>(j)] - 1);
  if (first >= image.size()) return {};
  return std::string(image.substr(first, 4));
}

}  // namespace tarvix
