/*
 * Checks how ItemReader splits text into items: commas and any line end close an item, leading
 * blanks are skipped, quotes keep commas and blanks, and doubled quotes count as one only after
 * AcceptDoubledQuotes. ReadField is checked on its own for the first line, and Open for a path
 * that does not exist.
 */
#include "platform/ItemReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tarvix {
namespace {

// Reads items until ReadItem returns an empty optional; the doubled-quote switch is set before the
// first read.
std::vector<std::string> allItems(std::string content, bool doubledQuotes = false) {
  ItemReader reader(std::move(content));
  if (doubledQuotes) reader.AcceptDoubledQuotes();
  std::vector<std::string> items;
  while (auto item = reader.ReadItem()) items.push_back(*item);
  return items;
}

using Items = std::vector<std::string>;

TEST(ItemReaderTest, ItemsEndAtCommasAndLineEnds) {
  const struct {
    const char* name;
    std::string in;
    Items out;
  } cases[] = {
      {"crlf lines", "[Comms]\r\nCALPort=2\r\n", {"[Comms]", "CALPort=2"}},
      {"lf lines", "a=1\nb=2\n", {"a=1", "b=2"}},
      {"lone cr", "a=1\rb=2", {"a=1", "b=2"}},
      {"no final line end", "a=1\r\nb=2", {"a=1", "b=2"}},
      {"comma splits a line", "a=1,b=2\r\n", {"a=1", "b=2"}},
      {"value cut at comma", "DC=kpz,1.dpm", {"DC=kpz", "1.dpm"}},
      {"leading blanks skipped", "   a=1 \t\r\n\t b", {"a=1", "b"}},
      {"blank lines are no items", "a\r\n\r\n  \r\nb", {"a", "b"}},
      {"empty field after comma", "a,\r\nb", {"a", "", "b"}},
      {"empty fields between commas", "a,,b", {"a", "", "b"}},
      {"quotes dropped, commas kept", "\"x,y\",z", {"x,y", "z"}},
      {"text after closing quote skipped", "\"x\" tail,z", {"x", "z"}},
      {"quoted blanks kept", "\"  x  \"", {"  x  "}},
      {"unclosed quote ends at line end", "\"abc\r\nd", {"abc", "d"}},
      {"byte-order mark skipped", "\xEF\xBB\xBF[Comms]\r\n", {"[Comms]"}},
      {"empty input", "", {}},
      {"only line ends", "\r\n\r\n\n", {}},
  };
  // The case name goes into the failure message, so a failing row is named.
  for (const auto& c : cases) EXPECT_EQ(allItems(c.in), c.out) << c.name;
}

// The settings file writes a double quote of a quoted key or value twice; the other files keep the plain rule.
TEST(ItemReaderTest, DoubledQuotesStandForOneOnlyWhereAccepted) {
  // In plain mode the second quote closes the item and the rest up to the comma is skipped, so
  // "a""b" gives a; once doubled quotes are accepted, the pair becomes one quote, giving a"b.
  const struct {
    const char* name;
    std::string in;
    Items plain;
    Items accepted;
  } cases[] = {
      {"doubled inside", "\"a\"\"b\",c", {"a", "c"}, {"a\"b", "c"}},
      {"doubled at the end", "\"k=x,\"\"\"\r\nd", {"k=x,", "d"}, {"k=x,\"", "d"}},
      {"empty quoted item", "\"\",x", {"", "x"}, {"", "x"}},
      {"single quote closes", "\"a\"b,c", {"a", "c"}, {"a", "c"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(allItems(c.in), c.plain) << c.name;
    EXPECT_EQ(allItems(c.in, true), c.accepted) << c.name;
  }
}

// A data file's image is its first field: an empty or blank first line is an empty image, not the next line's.
TEST(ItemReaderTest, FirstFieldIsTakenFromTheFirstLine) {
  const struct {
    const char* name;
    std::string in;
    std::optional<std::string> field;
  } cases[] = {
      {"empty first line", "\r\nABC\r\n", ""},
      {"blank first line", " \t\nABC", ""},
      {"empty line after a byte-order mark", "\xEF\xBB\xBF\rABC", ""},
      {"field before a comma", "  ABC ,DEF", "ABC"},
      {"quoted field", "\"AB,C\"\r\n", "AB,C"},
      {"empty input", "", std::nullopt},
      {"only blanks", "  ", std::nullopt},
  };
  // ReadField gives an empty string for an empty or blank first line, and nullopt only when the
  // input holds no field at all.
  for (const auto& c : cases) EXPECT_EQ(ItemReader(c.in).ReadField(), c.field) << c.name;
}

TEST(ItemReaderTest, BytesPassUnchanged) {
  // The length is given so that the zero byte and the bytes after it stay in the string.
  const std::string garbage("\x01\xFF\x00\xB0z", 5);
  EXPECT_EQ(allItems(garbage), Items{garbage});
}

TEST(ItemReaderTest, MissingFileCannotBeOpened) {
  // Open reports a file it cannot open as an empty optional.
  EXPECT_FALSE(ItemReader::Open("/nonexistent-folder-of-tarvix/none.txt").has_value());
}

}  // namespace
}  // namespace tarvix
