/*
 * Names the cells of the calibration and set-up memory pages, maps each cell to its characters in
 * a page image, and works out which words an edit changed and how to group them into writes.
 * CalibrationCells takes each row's name from the column BoardColumnOf picks, then reshapes the
 * RD0 and 0x2F cells for the board. SetupCells builds the set-up list once. CellPos and CellText
 * turn a cell's address and digit count into a slice of an image that holds four hex digits per
 * word, from the top word down. ChangedNvmRuns feeds GroupNvmWrites; both describe runs by a top
 * word and a count going down.
 */
#include "memtools/NvmCells.h"

#include <algorithm>

#include "platform/Text.h"
#include "platform/forms/TextBox.h"

namespace tarvix {

namespace {

// Only on this tab do cells 3 and 4 keep the table's shapes; on every other tab CalibrationCells
// makes cell 3 a byte and cell 4 a 24-bit field.
constexpr int kTCTab = 3;
constexpr int kDCType = 0;
constexpr int kLCType = 2;
constexpr int kAC2Type = 5;
constexpr int kAC3Type = 6;
constexpr int kTempType = 7;
constexpr int kRTDType = 8;
// Hex characters per 16-bit word in an image.
constexpr int kWordDigits = 4;

// A row's place in kCalibrationRows is its cell index, so rows 3, 4 and 22, which CalibrationCells
// patches by index, must stay where they are.
struct CalibrationRow {
  const char* address;
  int digits;
  std::array<const char*, 7> names;  // by NvmBoardColumn; "" hidden
};

// Cells 3, 4, 22 and 23 are reshaped by board below.
constexpr CalibrationRow kCalibrationRows[nvmcells::CalibrationCellCount] = {
    {"19", 4, {"CALREF", "CALREF", "CALREF", "CALREF", "CALREF", "CALREF", "CALREF"}},
    {"1A", 4, {"CALDCGD", "CALDCGD", "CALDCGD", "CALDCGD", "CALDCGD", "CALDCGD", "CALDCGD"}},
    {"1B", 4, {"Spare", "Spare", "Spare", "Spare", "Spare", "CAL3WGD", "Spare"}},
    {"1C", 4, {"Spare", "Spare", "Spare", "Spare", "CALQDOJ", "CALQDOJ", "Spare"}},
    {"1D", 4, {"RD0", "RD0", "RD0", "RD0", "CALQDGJ", "CALQDGJ", "Spare"}},
    {"1E", 4, {"Spare", "Spare", "Spare", "CALHGGD", "CALISRC", "CALISRC", "Spare"}},
    {"1F", 4, {"CAL0P2V", "CAL0P2V", "CAL0P2V", "CAL20MV", "CALJTC", "CALJTC", "20 OHMS"}},
    {"20", 4, {"CAL2V", "CAL2V", "CAL2V", "CAL50MV", "CALKTC", "CALKTC", "200"}},
    {"21", 4, {"CAL20V", "CAL20V", "CAL20V", "CAL100MV", "CALETC", "CALETC", "2K"}},
    {"22", 4, {"CAL200V", "CAL200V", "CAL200V", "CAL250MV", "CALTTC", "CALTTC", "20K"}},
    {"23", 4, {"CAL2KV", "CAL2KV", "CAL2KV", "CAL500MV", "CALSTC", "CALSTC", "200K"}},
    {"24", 4, {"Spare", "Spare", "Spare", "Spare", "CALRTC", "CALRTC", "Spare"}},
    {"25", 4, {"CAL2MA", "CAL2MA", "CAL2MA", "Spare", "Spare", "CAL4WD", "CALDIN"}},
    {"26", 4, {"CAL20MA", "CAL20MA", "CAL20MA", "Spare", "Spare", "CAL4WA", "CALANSI"}},
    {"27", 4, {"CAL0P2A", "CAL0P2A", "CAL0P2A", "Spare", "Spare", "CAL3WD", "CALNI"}},
    {"28", 4, {"CAL5A", "CAL5A", "CAL5A", "Spare", "Spare", "CAL3WA", "CALCU"}},
    {"29", 4, {"Spare", "Spare", "Spare", "Spare", "Spare", "CAL2WD", "Spare"}},
    {"2A", 4, {"Spare", "Spare", "Spare", "Spare", "Spare", "CAL2WA", "Spare"}},
    {"2B", 4, {"Spare", "Spare", "Spare", "Spare", "Spare", "CALSHRT", "Spare"}},
    {"2C", 4, {"Spare", "Spare", "Spare", "Spare", "CALQDOT", "CALQDOT", "Spare"}},
    {"2D", 4, {"Spare", "Spare", "Spare", "Spare", "CALQDGT", "CALQDGT", "Spare"}},
    {"2E", 4, {"Spare", "Spare", "Spare", "Spare", "CALNTC", "CALNTC", "Spare"}},
    {"2F", 4, {"CALBID", "Spare", "Spare", "CALBID", "CALTCHO", "CALTCHO", "Spare"}},
    {"2F", 2, {"Spare", "", "", "Spare", "", "", ""}},
    {"30", 4, {"CALBRDN", "Spare", "Spare", "CALBRDN", "Spare", "Spare", "Spare"}},
    {"31", 4, {"CALBRDG", "CALBRDG", "CALBRDG", "CALBRDG", "Spare", "Spare", "Spare"}},
    {"32", 4, {"CALBGND", "CALBGND", "CALBGND", "CALBGND", "Spare", "Spare", "Spare"}},
    {"33L", 2, {"FIRSTB", "FIRSTB", "FIRSTB", "FIRSTB", "FIRSTB", "FIRSTB", "FIRSTB"}},
    {"33", 2, {"FIRSTM", "FIRSTM", "FIRSTM", "FIRSTM", "FIRSTM", "FIRSTM", "FIRSTM"}},
    {"34L", 2, {"OLVALUE", "OLVALUE", "OLVALUE", "OLVALUE", "OLVALUE", "OLVALUE", "OLVALUE"}},
    {"34", 2, {"SECRET", "SECRET", "SECRET", "SECRET", "SECRET", "SECRET", "SECRET"}},
    {"37L", 2, {"", "", "600 OL", "", "", "", ""}},
    {"37", 2, {"", "", "5A OL", "", "", "", ""}},
    {"38L", 2, {"", "", "% / 8 OL", "", "", "", ""}},
    {"38", 2, {"", "", "ZERO WIDE", "", "", "", ""}},
};

// Flattens the groups, in table order, into the 52 cells 35..86. Each group sets the digit count
// for all of its cells, so a cell changes width by moving to a group of the right size.
std::vector<NvmCell> buildSetupCells() {
  struct Group {
    int digits;
    std::vector<std::pair<const char*, const char*>> cells;
  };
  const Group groups[] = {
      {6,
       {{"01L", "LOWIN1"}, {"02H", "LOWRD1"}, {"04L", "HI_IN1"}, {"05H", "HI_RD1"}, {"07L", "LOWIN2"},
        {"08H", "LOWRD2"}, {"0AL", "HI_IN2"}, {"0BH", "HI_RD2"}, {"0DL", "SETPT1"}, {"0EH", "SETPT2"},
        {"10L", "SCALE1"}, {"11H", "OFFST1"}, {"13L", "SCALE2"}, {"14H", "OFFST2"}, {"16L", "DEVTN1"},
        {"17H", "DEVTN2"}, {"19L", "ANLOW"}, {"1AH", "ANHIGH"}}},
      {4, {{"1B", "ALCNF"}}},
      {2,
       {{"1CL", "INPTYPE"}, {"1CH", "SETUP"}, {"1DL", "FILTER"}, {"1DH", "OPTIONS"}, {"1EL", "SERCNF1"},
        {"1EH", "SERCNF2"}, {"1FL", "SERCNF3"}, {"1FH", "CONFIG"}}},
      {4, {{"20", "LOCKOUT"}, {"21", "GATETIM"}, {"22", "TIMEOUT"}}},
      {2, {{"23L", "BATCH"}, {"23H", "SOURCE"}, {"24L", "ANASET"}, {"24H", "SCALEMUL"}}},
      {4, {{"25", "PULSES"}}},
      {2,
       {{"26L", "SLOPE"}, {"26H", "Spare"}, {"27L", "RESOLUTN"}, {"27H", "SECRET"}, {"28L", "SYSDP"},
        {"28H", "RECOGCHR"}, {"29L", "SERNO1"}, {"29H", "SERNO2"}, {"2AL", "SERNO3"}, {"2AH", "SERNO4"}}},
      {4,
       {{"2B", "CALIB"}, {"2C", "TOTALA1:2"}, {"2D", "TOTALA3:4"}, {"2E", "TOTALA5:6"}, {"2F", "TOTALB1:2"},
        {"30", "TOTALB3:4"}, {"31", "TOTALB5:6"}}},
  };
  std::vector<NvmCell> cells;
  for (const Group& g : groups) {
    for (const auto& [address, name] : g.cells) cells.push_back({address, g.digits, name});
  }
  return cells;
}

}  // namespace

namespace nvmcells {

// Tabs 0 to 2 decide by tab alone, except that tab 1 tells AC from AC2AC3 by board type. Any other
// tab falls through to the board type, and every type other than Temp and RTD counts as TC. For
// example, tab 3 with type 8 gives RTD, and tab 1 with type 5 gives AC2AC3.
NvmBoardColumn BoardColumnOf(int tab, int scType) {
  switch (tab) {
    case 0: return NvmBoardColumn::DC;
    case 1: return scType == kAC2Type || scType == kAC3Type ? NvmBoardColumn::AC2AC3 : NvmBoardColumn::AC;
    case 2: return NvmBoardColumn::LC;
    default: break;
  }
  if (scType == kTempType) return NvmBoardColumn::Temp;
  if (scType == kRTDType) return NvmBoardColumn::RTD;
  return NvmBoardColumn::TC;
}

std::vector<NvmCell> CalibrationCells(int tab, int scType) {
  // The column is the index into every row's names, in NvmBoardColumn order.
  const auto column = static_cast<std::size_t>(BoardColumnOf(tab, scType));
  std::vector<NvmCell> cells;
  for (const CalibrationRow& row : kCalibrationRows) cells.push_back({row.address, row.digits, row.names[column]});
  // Example on tab 0 with top word 0x3F: cell 4 ("1D", 6 digits) covers characters 137..142, which
  // are word 0x1D and the first two digits of 0x1C, and cell 3 ("1CL") covers 143..144.
  if (tab != kTCTab) {
    // The 24-bit RD0: word 0x1D and the high byte of 0x1C; the low byte of 0x1C stands alone.
    cells[3].Address = "1CL";
    cells[3].Digits = 2;
    cells[4].Digits = 6;
  }
  // On board types 0 and 2, word 0x2F splits in two: cell 22 takes its low byte and cell 23 ("2F",
  // 2 digits) its high byte. On other types cell 22 stays the whole word.
  if (scType == kDCType || scType == kLCType) {
    cells[22].Address = "2FL";
    cells[22].Digits = 2;
  }
  return cells;
}

// The list is built on the first call, and every call returns that same vector.
const std::vector<NvmCell>& SetupCells() {
  static const std::vector<NvmCell> cells = buildSetupCells();
  return cells;
}

// For example, 'c' becomes 'C', '7' and Backspace pass unchanged, and 'g' or a space becomes 0.
int HexKey(int key) {
  if (key >= 'a' && key <= 'f') return key - 'a' + 'A';
  const bool hexDigit = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F');
  return hexDigit || key == forms::TextBox::KeyBackspace ? key : 0;
}

// Each word's high byte comes first, so an "L" address skips two characters and "H" adds nothing.
// With top word 0x3F, "1CL" gives (0x3F-0x1C)*4+1+2 = 143. An address whose first two characters
// are not hex counts as word 0.
int CellPos(int topWord, std::string_view address) {
  const int word = static_cast<int>(text::ParseHex(address.substr(0, 2)).value_or(0));
  return (topWord - word) * kWordDigits + 1 + (address.ends_with('L') ? 2 : 0);
}

std::string CellText(const std::string& image, int topWord, const NvmCell& cell) {
  const auto start = static_cast<std::size_t>(CellPos(topWord, cell.Address) - 1);
  const auto digits = static_cast<std::size_t>(cell.Digits);
  // A cell that would run past the image yields "", never a partial cell, so a short or empty
  // image leaves the box blank.
  if (start + digits > image.size()) return {};
  return image.substr(start, digits);
}

}  // namespace nvmcells

// Only whole words present in both strings are compared, so extra characters in the longer one are
// ignored. A changed word extends the last run when its address is the one just below that run.
// Example: with top word 0x31 and words 0x31, 0x30 and 0x2E changed, the result is {0x31, 2} and
// {0x2E, 1}.
std::vector<NvmRun> ChangedNvmRuns(const std::string& read, const std::string& edited, int topWord) {
  std::vector<NvmRun> runs;
  const std::size_t words = std::min(read.size(), edited.size()) / kWordDigits;
  int next = -1;  // the address just below the last changed word
  for (std::size_t w = 0; w < words; ++w) {
    const int address = topWord - static_cast<int>(w);
    if (read.compare(w * kWordDigits, kWordDigits, edited, w * kWordDigits, kWordDigits) == 0) continue;
    if (address == next) {
      ++runs.back().Length;
    } else {
      runs.push_back({address, 1});
    }
    next = address - 1;
  }
  return runs;
}

std::vector<NvmRun> GroupNvmWrites(const std::vector<NvmRun>& runs) {
  constexpr int kOneWriteSpan = 35;
  constexpr int kPartLimit = 36;
  // With no runs or one run there is nothing to group, so the input comes back as given.
  if (runs.size() < 2) return runs;
  auto bottom = [](const NvmRun& r) { return r.Top - r.Length + 1; };
  const NvmRun& first = runs.front();
  const NvmRun& last = runs.back();
  const int span = first.Top - bottom(last) + 1;
  // One write also rewrites the unchanged words that lie between the runs.
  if (span <= kOneWriteSpan) return {{first.Top, span}};
  // The split goes after the largest run of unchanged words; of equal gaps the first, highest one.
  std::size_t split = 1;
  int maxGap = 0;
  for (std::size_t k = 1; k < runs.size(); ++k) {
    // The gap is the number of unchanged words between two runs. With runs as ChangedNvmRuns gives
    // them, every gap is at least 1, so the first pass always sets split.
    const int gap = bottom(runs[k - 1]) - 1 - runs[k].Top;
    if (gap > maxGap) {
      maxGap = gap;
      split = k;
    }
  }
  // Example: runs {0x3F,2}, {0x30,1} and {0x19,3} span 41 words, with gaps of 13 and 22. The split
  // lands at k = 2, giving parts of 16 and 3 words and the writes {0x3F,16} and {0x19,3}.
  const int part1 = first.Top - bottom(runs[split - 1]) + 1;
  const int part2 = runs[split].Top - bottom(last) + 1;
  // At most two writes come out, and any smaller gaps stay inside the parts. If either part would
  // reach 36 words, the whole span goes as one write.
  if (part1 < kPartLimit && part2 < kPartLimit) return {{first.Top, part1}, {runs[split].Top, part2}};
  return {{first.Top, span}};
}

}  // namespace tarvix
