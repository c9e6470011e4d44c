/*
 * Converts between board-type indices, their names and the two-character board codes.
 */
#include "tables/BoardTypes.h"

namespace tarvix {

std::string SCTypeName(int t) {
  if (t < 0 || t >= SCTypeCount) return {};
  return std::string(SCTypeNames[static_cast<std::size_t>(t)]);
}

int SCTypeIndex(std::string_view name) {
  // The first exact match wins.
  for (int t = 0; t < SCTypeCount; ++t)
    if (SCTypeNames[static_cast<std::size_t>(t)] == name) return t;
  return -1;
}

// For example, "03" gives 2, which SCTypeNames calls "LC". "01" and any unknown code give -1.
int SCTypeOfBoardCode(std::string_view board) {
  if (board == "02") return 1;
  if (board == "12") return 5;
  if (board == "22") return 6;
  if (board == "03") return 2;
  if (board == "31") return 3;
  if (board == "41") return 8;
  return -1;
}

}  // namespace tarvix
