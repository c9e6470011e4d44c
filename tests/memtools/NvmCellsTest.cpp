#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memtools/NvmCells.h"
#include "platform/Text.h"

namespace tarvix {
namespace {

using Runs = std::vector<NvmRun>;

// A page image whose word at address a is a's own number in the low byte and its complement in the high byte, so
// that every cell's characters say where they came from.
std::string PageImage(int top, int words) {
  std::string image;
  for (int a = top; a > top - words; --a) image += text::HexDigits(((0xFF - a) << 8) | a, 4);
  return image;
}

// Every cell of the calibration page that changes with the board, by tab and board type.
TEST(NvmCellsTest, CalibrationCellsFollowTheBoard) {
  struct Case {
    const char* board;
    int tab, scType, cell;
    const char* address;
    int digits;
    const char* name;  // "" hidden
  };
  const Case cases[] = {
      {"DC", 0, 0, 3, "1CL", 2, "Spare"},        {"DC", 0, 0, 4, "1D", 6, "RD0"},
      {"DC", 0, 0, 22, "2FL", 2, "CALBID"},      {"DC", 0, 0, 23, "2F", 2, "Spare"},
      {"DC", 0, 0, 31, "37L", 2, ""},            {"AC", 1, 1, 22, "2F", 4, "Spare"},
      {"AC", 1, 1, 23, "2F", 2, ""},             {"AC2", 1, 5, 31, "37L", 2, "600 OL"},
      {"AC3", 1, 6, 34, "38", 2, "ZERO WIDE"},   {"AC3", 1, 6, 4, "1D", 6, "RD0"},
      {"LC", 2, 2, 5, "1E", 4, "CALHGGD"},       {"LC", 2, 2, 22, "2FL", 2, "CALBID"},
      {"TC", 3, 3, 3, "1C", 4, "CALQDOJ"},       {"TC", 3, 3, 4, "1D", 4, "CALQDGJ"},
      {"TC", 3, 3, 22, "2F", 4, "CALTCHO"},      {"TC", 3, 3, 23, "2F", 2, ""},
      {"Temp", 3, 7, 2, "1B", 4, "CAL3WGD"},     {"Temp", 3, 7, 18, "2B", 4, "CALSHRT"},
      {"RTD", 3, 8, 6, "1F", 4, "20 OHMS"},      {"RTD", 3, 8, 15, "28", 4, "CALCU"},
      {"RTD", 3, 8, 27, "33L", 2, "FIRSTB"},     {"RTD", 3, 8, 30, "34", 2, "SECRET"},
      {"Temp", 3, 7, 3, "1C", 4, "CALQDOJ"},     {"Temp", 3, 7, 4, "1D", 4, "CALQDGJ"},
      {"RTD", 3, 8, 3, "1C", 4, "Spare"},        {"RTD", 3, 8, 4, "1D", 4, "Spare"},
      {"AC2", 1, 5, 32, "37", 2, "5A OL"},       {"AC2", 1, 5, 33, "38L", 2, "% / 8 OL"},
      {"AC2", 1, 5, 34, "38", 2, "ZERO WIDE"},   {"AC3", 1, 6, 31, "37L", 2, "600 OL"},
      {"AC3", 1, 6, 32, "37", 2, "5A OL"},       {"AC3", 1, 6, 33, "38L", 2, "% / 8 OL"},
      {"AC", 1, 1, 31, "37L", 2, ""},            {"LC", 2, 2, 34, "38", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board) + " cell " + std::to_string(c.cell));
    const auto cells = nvmcells::CalibrationCells(c.tab, c.scType);
    ASSERT_EQ(cells.size(), 35U);
    const NvmCell& cell = cells[static_cast<std::size_t>(c.cell)];
    EXPECT_EQ(cell.Address, c.address);
    EXPECT_EQ(cell.Digits, c.digits);
    EXPECT_EQ(cell.Name, c.name);
  }
}

// Every cell's address and digit count on every board: they differ only in cells 3 and 4 (the TC tab's whole
// words) and in cell 22 (the DC and LC boards' low byte of word 0x2F).
TEST(NvmCellsTest, EveryCalibrationCellHasItsAddress) {
  struct Row {
    const char* dcLc;  // DC and LC boards
    const char* ac;    // AC, AC2 and AC3 boards
    const char* tc;    // TC, Temp and RTD boards
  };
  // clang-format off
  const Row rows[] = {
      {"19:4", "19:4", "19:4"},    {"1A:4", "1A:4", "1A:4"},   {"1B:4", "1B:4", "1B:4"},   {"1CL:2", "1CL:2", "1C:4"},
      {"1D:6", "1D:6", "1D:4"},    {"1E:4", "1E:4", "1E:4"},   {"1F:4", "1F:4", "1F:4"},   {"20:4", "20:4", "20:4"},
      {"21:4", "21:4", "21:4"},    {"22:4", "22:4", "22:4"},   {"23:4", "23:4", "23:4"},   {"24:4", "24:4", "24:4"},
      {"25:4", "25:4", "25:4"},    {"26:4", "26:4", "26:4"},   {"27:4", "27:4", "27:4"},   {"28:4", "28:4", "28:4"},
      {"29:4", "29:4", "29:4"},    {"2A:4", "2A:4", "2A:4"},   {"2B:4", "2B:4", "2B:4"},   {"2C:4", "2C:4", "2C:4"},
      {"2D:4", "2D:4", "2D:4"},    {"2E:4", "2E:4", "2E:4"},   {"2FL:2", "2F:4", "2F:4"},  {"2F:2", "2F:2", "2F:2"},
      {"30:4", "30:4", "30:4"},    {"31:4", "31:4", "31:4"},   {"32:4", "32:4", "32:4"},   {"33L:2", "33L:2", "33L:2"},
      {"33:2", "33:2", "33:2"},    {"34L:2", "34L:2", "34L:2"}, {"34:2", "34:2", "34:2"},  {"37L:2", "37L:2", "37L:2"},
      {"37:2", "37:2", "37:2"},    {"38L:2", "38L:2", "38L:2"}, {"38:2", "38:2", "38:2"},
  };
  // clang-format on
  const struct {
    const char* board;
    int tab, scType;
    const char* Row::*column;
  } boards[] = {
      {"DC", 0, 0, &Row::dcLc}, {"AC", 1, 1, &Row::ac}, {"AC2", 1, 5, &Row::ac}, {"AC3", 1, 6, &Row::ac},
      {"LC", 2, 2, &Row::dcLc}, {"TC", 3, 3, &Row::tc}, {"Temp", 3, 7, &Row::tc}, {"RTD", 3, 8, &Row::tc},
  };
  for (const auto& b : boards) {
    const auto cells = nvmcells::CalibrationCells(b.tab, b.scType);
    ASSERT_EQ(cells.size(), std::size(rows)) << b.board;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i].Address + ":" + std::to_string(cells[i].Digits), rows[i].*b.column)
          << b.board << " cell " << i;
    }
  }
}

TEST(NvmCellsTest, SetupCellsHaveFixedNamesAndShapes) {
  const auto& cells = nvmcells::SetupCells();
  ASSERT_EQ(cells.size(), 52U);
  struct Case {
    int cell;
    const char* address;
    int digits;
    const char* name;
  };
  const Case cases[] = {
      {35, "01L", 6, "LOWIN1"}, {52, "1AH", 6, "ANHIGH"}, {53, "1B", 4, "ALCNF"},     {54, "1CL", 2, "INPTYPE"},
      {61, "1FH", 2, "CONFIG"}, {64, "22", 4, "TIMEOUT"}, {68, "24H", 2, "SCALEMUL"}, {69, "25", 4, "PULSES"},
      {79, "2AH", 2, "SERNO4"}, {80, "2B", 4, "CALIB"},   {86, "31", 4, "TOTALB5:6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    const NvmCell& cell = cells[static_cast<std::size_t>(c.cell - nvmcells::FirstSetupCell)];
    EXPECT_EQ(cell.Address, c.address);
    EXPECT_EQ(cell.Digits, c.digits);
    EXPECT_EQ(cell.Name, c.name);
  }
}

// A byte, a word, and the two 24-bit fields: "01L" is the low byte of 0x01 and word 0x00, "02H" word 0x02 and the
// high byte of 0x01, "1D" with 6 digits word 0x1D and the high byte of 0x1C.
TEST(NvmCellsTest, CellsTakeTheirCharactersOfTheImage) {
  const std::string setup = PageImage(0x31, 50);
  const std::string calibration = PageImage(0x3F, 39);
  struct Case {
    const std::string* image;
    int top;
    NvmCell cell;
    int pos;
    const char* text;
  };
  const Case cases[] = {
      {&setup, 0x31, {"01L", 6, {}}, 195, "01FF00"},       {&setup, 0x31, {"02H", 6, {}}, 189, "FD02FE"},
      {&setup, 0x31, {"31", 4, {}}, 1, "CE31"},            {&setup, 0x31, {"1CH", 2, {}}, 85, "E3"},
      {&calibration, 0x3F, {"1D", 6, {}}, 137, "E21DE3"}, {&calibration, 0x3F, {"1CL", 2, {}}, 143, "1C"},
      {&calibration, 0x3F, {"19", 4, {}}, 153, "E619"},    {&calibration, 0x3F, {"33L", 2, {}}, 51, "33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell.Address);
    EXPECT_EQ(nvmcells::CellPos(c.top, c.cell.Address), c.pos);
    EXPECT_EQ(nvmcells::CellText(*c.image, c.top, c.cell), c.text);
  }
  EXPECT_EQ(nvmcells::CellText(setup.substr(0, 100), 0x31, {"01L", 6, {}}), "");
}

// Words whose addresses are listed are changed; the runs found and the writes grouped from them.
TEST(NvmCellsTest, ChangedWordsAreWrittenInAsFewRunsAsTheMeterTakes) {
  struct Case {
    const char* what;
    int top, words;
    std::vector<int> changed;
    Runs runs;
    Runs writes;
  };
  auto range = [](int from, int to) {
    std::vector<int> addresses;
    for (int a = from; a >= to; --a) addresses.push_back(a);
    return addresses;
  };
  auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"nothing", 0x3F, 39, {}, {}, {}},
      {"one run, any length", 0x31, 50, range(0x31, 0x00), {{0x31, 50}}, {{0x31, 50}}},
      {"one unchanged word between", 0x3F, 39, {0x30, 0x2E}, {{0x30, 1}, {0x2E, 1}}, {{0x30, 3}}},
      {"the ends of page 15", 0x31, 50, {0x31, 0x00}, {{0x31, 1}, {0x00, 1}}, {{0x31, 1}, {0x00, 1}}},
      {"34 and 6 words", 0x31, 50, join(range(0x31, 0x10), range(0x05, 0x00)), {{0x31, 34}, {0x05, 6}},
       {{0x31, 34}, {0x05, 6}}},
      {"38 words and one", 0x31, 50, join(range(0x31, 0x0C), {0x00}), {{0x31, 38}, {0x00, 1}}, {{0x31, 50}}},
      {"of equal gaps the upper", 0x31, 50, {0x31, 0x20, 0x0F, 0x00}, {{0x31, 1}, {0x20, 1}, {0x0F, 1}, {0x00, 1}},
       {{0x31, 1}, {0x20, 33}}},
      {"span of 35 in one", 0x31, 50, {0x31, 0x0F}, {{0x31, 1}, {0x0F, 1}}, {{0x31, 35}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string read = PageImage(c.top, c.words);
    std::string edited = read;
    for (int a : c.changed) edited[static_cast<std::size_t>((c.top - a) * 4)] ^= 1;
    const Runs runs = ChangedNvmRuns(read, edited, c.top);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(GroupNvmWrites(runs), c.writes);
  }
}

// Every other word of page 15 changed: 25 runs, more than a fixed list of 21 holds; the grouping still spans them
// all (the largest gap is one word, so the first split leaves part 2 at 47 words: one write of the whole span).
TEST(NvmCellsTest, EveryRunCountsHoweverManyThereAre) {
  const std::string read = PageImage(0x31, 50);
  std::string edited = read;
  for (int a = 0x31; a >= 0; a -= 2) edited[static_cast<std::size_t>((0x31 - a) * 4 + 3)] ^= 1;
  const Runs runs = ChangedNvmRuns(read, edited, 0x31);
  ASSERT_EQ(runs.size(), 25U);
  EXPECT_EQ(runs.back(), (NvmRun{0x01, 1}));
  EXPECT_EQ(GroupNvmWrites(runs), (Runs{{0x31, 49}}));
}

}  // namespace
}  // namespace tarvix
