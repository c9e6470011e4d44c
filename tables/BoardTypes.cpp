#include "tables/BoardTypes.h"

namespace tarvix {

std::string SCTypeName(int t) {
  if (t < 0 || t >= SCTypeCount) return {};
  return std::string(SCTypeNames[static_cast<std::size_t>(t)]);
}

int SCTypeIndex(std::string_view name) {
  for (int t = 0; t < SCTypeCount; ++t)
    if (SCTypeNames[static_cast<std::size_t>(t)] == name) return t;
  return -1;
}

}  // namespace tarvix
