/*
 * Checks the board-type name table in both directions, with exact, case-sensitive names and empty
 * or -1 answers outside it, as well as the UTF-8 degree suffixes and the jumper block of two board
 * types.
 */
#include "tables/BoardTypes.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

TEST(BoardTypesTest, NamesByIndexAndIndexesByName) {
  const char* names[] = {"DC", "AC", "LC", "TC", "VF", "AC2", "AC3", "Temp", "RTD", "AN"};
  for (int t = 0; t < SCTypeCount; ++t) {
    EXPECT_EQ(SCTypeName(t), names[t]);
    EXPECT_EQ(SCTypeIndex(names[t]), t);
  }
  EXPECT_EQ(SCTypeName(-1), "");
  EXPECT_EQ(SCTypeName(10), "");
  EXPECT_EQ(SCTypeIndex("dc"), -1);
  EXPECT_EQ(SCTypeIndex(""), -1);
  EXPECT_EQ(SCTypeIndex("DC "), -1);
}

TEST(BoardTypesTest, DegreeSuffixesAreBlankDegreeLetter) {
  EXPECT_EQ(DegSign, "\xC2\xB0");
  EXPECT_EQ(std::string("J") + std::string(DegFSuffix), "J \xC2\xB0" "F");
  EXPECT_EQ(std::string(DegCSuffix), " \xC2\xB0" "C");
}

TEST(BoardTypesTest, Ac2BoardsUseTheAcJumperBlock) {
  // Index 5 is AC2 and index 9 is AN, by the name order tested above.
  EXPECT_EQ(JumperBlockForSC[5], 1);
  EXPECT_EQ(JumperBlockForSC[9], 0);
}

}  // namespace
}  // namespace tarvix
