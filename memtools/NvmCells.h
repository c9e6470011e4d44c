#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

// The named cells of the two memory pages and the arithmetic that places them in a page's image. An image is an
// NvmWordHex run from the page's top word down; a cell shows a byte, a word or a 24-bit field of it.
struct NvmCell {
  std::string Address;  // two hex digits, then "L" when the cell starts at the word's low byte (or "H")
  int Digits = 4;       // 2, 4 or 6
  std::string Name;     // empty: the cell is hidden on this board
};

// The board columns of the calibration page's names.
enum class NvmBoardColumn { DC, AC, AC2AC3, LC, TC, Temp, RTD };

namespace nvmcells {

inline constexpr int CalibrationTopWord = 0x3F;
inline constexpr int CalibrationWords = 39;
inline constexpr int CalibrationCellCount = 35;  // cells 0..34; 31..34 only on AC2 and AC3 boards
inline constexpr int SetupTopWord = 0x31;
inline constexpr int SetupWords = 50;
inline constexpr int FirstSetupCell = 35;
inline constexpr int LastSetupCell = 86;

// The column of a board: the tab decides DC, AC and LC, the board type the TC tab's three.
NvmBoardColumn BoardColumnOf(int tab, int scType);
// Cells 0..34 of the calibration page as `LabelNvmWords` names and shapes them for the tab and board type.
std::vector<NvmCell> CalibrationCells(int tab, int scType);
// Cells 35..86 of the VF board's set-up page (index 0 here is cell 35).
const std::vector<NvmCell>& SetupCells();

// What a key typed into a memory cell becomes: "a".."f" as capitals; hex digits and Backspace pass; 0 (dropped)
// for anything else.
int HexKey(int key);

// One-based position of a cell's first character in an image whose first word is `topWord`.
int CellPos(int topWord, std::string_view address);
// The cell's characters of `image`; "" when the image does not reach that far.
std::string CellText(const std::string& image, int topWord, const NvmCell& cell);

}  // namespace nvmcells

// A run of changed words, or a write of words: from `Top` down, `Length` words.
struct NvmRun {
  int Top = 0;
  int Length = 0;
  bool operator==(const NvmRun&) const = default;
};

// Every run of words that differs between the image as read and as edited, from the top down.
std::vector<NvmRun> ChangedNvmRuns(const std::string& read, const std::string& edited, int topWord);
// The writes that carry the changed runs: one run whole; two or more in one write while they span at most 35
// words, else split at the largest gap (the upper of equal ones) when both parts stay below 36 words, else one
// write of the whole span (which the link splits).
std::vector<NvmRun> GroupNvmWrites(const std::vector<NvmRun>& runs);

}  // namespace tarvix
