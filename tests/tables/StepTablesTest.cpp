/*
 * Checks the tables module's step captions, button layouts, per-board step plans, scale factors
 * and range code lists against tables written as pipe-delimited text in raw string literals. The
 * helpers cells and rows split that text into trimmed cell strings, and unquote strips the quotes
 * around text cells. Each test walks the rows, sets CurrentTab and CurrentSCType on a Tables built
 * over a TestPlatform, and compares what Buttons, Plans and Ini answer. Tab and board type are
 * shared state on that one Tables object, so a test sets both before the lookups that depend on
 * them. EveryStepPlanOfEveryBoard calls InitTables first because it reads filter values back
 * through Ini.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tables/RangeNames.h"
#include "tables/StepCaptions.h"
#include "tables/StepPlanTables.h"
#include "tables/Tables.h"
#include "tests/support/TestPlatform.h"

// The calibration plan as the bench documents it, table for table, against what the tables module answers.
namespace tarvix {
namespace {

// The cells of a table row "| a | b | ... |", trimmed.
std::vector<std::string> cells(const std::string& row) {
  // Cells are collected left to right; for "| 0 | 42 |" the result is {"0", "42"}.
  std::vector<std::string> out;
  std::stringstream in(row);
  std::string cell;
  std::getline(in, cell, '|');  // before the first bar
  // Each bar ends a cell. After the last bar of a row nothing is left, so getline extracts no
  // characters, fails, and adds no empty trailing cell. Trailing spaces after the last bar would
  // become one more, blank, cell.
  while (std::getline(in, cell, '|')) {
    // An all-space cell such as "|  |" has no non-space character, so first is npos and the cell
    // becomes empty. EveryStepPlanOfEveryBoard relies on this to tell steps without range details
    // from steps that have them. For " 14 ", first and last are both 1, which gives "14".
    const auto first = cell.find_first_not_of(' ');
    const auto last = cell.find_last_not_of(' ');
    out.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
  }
  return out;
}

// Splits the table on newlines and parses each non-empty line as one row.
std::vector<std::vector<std::string>> rows(const std::string& table) {
  std::vector<std::vector<std::string>> out;
  std::stringstream in(table);
  std::string line;
  // The raw strings open with a newline, so their first line is empty and is dropped here, as is
  // any blank line.
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(cells(line));
  return out;
}

// "\"text\"" gives text; "-" stays "-".
std::string unquote(const std::string& cell) {
  // Only the first character is checked; when it is a quote, the first and last characters are
  // both dropped. Cells that hold a code followed by a caption, such as 14 "First Cycle", are not
  // passed through here.
  return cell.size() >= 2 && cell.front() == '"' ? cell.substr(1, cell.size() - 2) : cell;
}

// Each row holds up to three code/caption pairs. The last two rows leave their third pair blank,
// and the caption test skips those pairs, so the codes run from 0 to 60.
const char* const kCaptions = R"T(
| 0 | "Init NVM" | 21 | "50 mV" | 42 | "Init NVMEM" |
| 1 | "View NVM" | 22 | "100 mV" | 43 | "Volt Offset" |
| 2 | "GND" | 23 | "250 mV" | 44 | "Voltage Gain" |
| 3 | "REF (200 mV)" | 24 | "500 mV" | 45 | "Current Offset" |
| 4 | "200 mV" | 25 | "Lo-Gain GND" | 46 | "Current Gain" |
| 5 | "2 V" | 26 | "75.6 mV" | 47 | "-10 Volts" |
| 6 | "20 V" | 27 | "RTD Current" | 48 | "+10 Volts" |
| 7 | "200 V" | 28 | "Hi-Gain GND" | 49 | "Re-Calibrate" |
| 8 | "660 V" | 29 | "23.3 mV" | 50 | "Zero InitFile" |
| 9 | "2 mA" | 30 | "Gain/Offset" | 51 | "R38 Trim" |
| 10 | "20 mA" | 31 | "Offset Only" | 52 | "600 V" |
| 11 | "200 mA" | 32 | "Meter Type" | 53 | "56.7 mV" |
| 12 | "5 A" | 33 | "VF 4-20 mA" | 54 | "17.475 mV" |
| 13 | "Ratio" | 34 | "VF 0-1 mA" | 55 | "Pt100" |
| 14 | "First Cycle" | 35 | "VF 0-10 V" | 56 | "20 Ohms" |
| 15 | "Verify" | 36 | "Nominalize" | 57 | "200 Ohms" |
| 16 | "Send File" | 37 | "Get Config" | 58 | "2 kOhms" |
| 17 | "GND (.5 V)" | 38 | "Rest Config" | 59 | "20 kOhms" |
| 18 | "OFF (20 mV)" | 39 | "Zero Adjust" | 60 | "200 kOhms" |
| 19 | "REF (20 mV)" | 40 | "R13/R14 Trim" | | |
| 20 | "Touch-Up" | 41 | "- Gain Trim" | | |
)T";

// Each row is a button from 0 to 16 followed by ten step codes. Layouts 0 to 8 are board types 0
// to 8 on tab 0, and the last column is tab 5. A value of -1 means the button has no step in that
// layout.
const char* const kLayouts = R"T(
| 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 42 |
| 1 | 14 | 2 | 14 | 14 | 36 | 39 | 39 | 14 | 14 | -1 |
| 2 | 2 | 5 | 17 | 25 | 33 | 40 | 41 | 25 | 2 | 43 |
| 3 | 3 | 2 | 18 | 53 | 34 | 2 | 2 | 26 | 55 | 44 |
| 4 | 5 | 5 | 19 | 28 | 35 | 4 | 4 | 27 | 56 | 45 |
| 5 | 6 | 4 | 21 | 54 | -1 | 5 | 5 | 28 | 57 | 46 |
| 6 | 7 | 6 | 22 | 30 | -1 | 6 | 51 | 29 | 58 | -1 |
| 7 | 8 | 7 | 23 | 16 | -1 | 7 | 6 | 30 | 59 | 47 |
| 8 | 9 | 8 | 24 | -1 | -1 | 52 | 7 | 16 | 60 | 48 |
| 9 | 10 | 9 | 13 | -1 | -1 | 9 | 52 | -1 | 16 | -1 |
| 10 | 11 | 10 | 16 | -1 | -1 | 10 | 9 | -1 | -1 | 43 |
| 11 | 12 | 11 | -1 | -1 | -1 | 11 | 10 | -1 | -1 | 44 |
| 12 | 13 | 12 | -1 | -1 | -1 | 12 | 11 | -1 | -1 | 45 |
| 13 | 16 | 16 | -1 | -1 | -1 | 16 | 12 | -1 | -1 | 46 |
| 14 | 4 | 14 | 20 | 31 | 37 | -1 | 16 | 31 | -1 | -1 |
| 15 | 15 | 15 | 15 | 32 | 1 | 15 | 15 | 32 | 32 | 49 |
| 16 | 1 | 1 | 1 | 1 | 38 | 1 | 1 | 1 | 1 | 50 |
)T";

// By SCType: button | step | range index | range code | word | test point | counts | filter key | default filter.
const std::vector<std::pair<int, std::string>> kPlans = {
    {0, R"T(
| 0 | 0 "Init NVM" | 0 | "60" | 0 | "0 V" | 0 | - | - |
| 1 | 14 "First Cycle" | 0 | "60" | 0 | "0 V" | 0 | "FC" | - |
| 2 | 2 "GND" | 0 | "60" | 0x1A | "0 V" | 0 | "1A" | "00108" |
| 3 | 3 "REF (200 mV)" | 0 | "60" | 0x19 | "200 mV" | 80000 | "19" | "00108" |
| 4 | 5 "2 V" | 1 | "61" | 0x20 | "2 V" | 80000 | "20" | "00108" |
| 5 | 6 "20 V" | 2 | "62" | 0x21 | "20 V" | 80000 | "21" | "00108" |
| 6 | 7 "200 V" | 3 | "63" | 0x22 | "200 V" | 80000 | "22" | "00108" |
| 7 | 8 "660 V" | 4 | "64" | 0x23 | "660 V" | 26400 | "23" | "00108" |
| 8 | 9 "2 mA" | 5 | "70" | 0x25 | "2 mA" | 80000 | "25" | "00108" |
| 9 | 10 "20 mA" | 6 | "71" | 0x26 | "20 mA" | 80000 | "26" | "00108" |
| 10 | 11 "200 mA" | 7 | "72" | 0x27 | "200 mA" | 80000 | "27" | "00108" |
| 11 | 12 "5 A" | 8 | "73" | 0x28 | "5 A" | 20000 | "28" | "00108" |
| 12 | 13 "Ratio" | 0 | "60" | 0 | "0 V" | 0 | "RA" | - |
| 13 | 16 "Send File" | 0 | "60" | 0 | "0 V" | 0 | - | - |
| 14 | 4 "200 mV" | 0 | "60" | 0x1F | "200 mV" | 80000 | "1F" | "00108" |
| 15 | 15 "Verify" |  |  |  |  |  | "VE" | "00117" |
| 16 | 1 "View NVM" |  |  |  |  |  | - | - |
)T"},
    {1, R"T(
| 0 | 0 "Init NVM" | 0 | "80" | 0 | "0 V" | 0 | - | - |
| 1 | 2 "GND" | 1 | "81" | 0x1A | "100 mV" | 4000 | "1A" | "00108" |
| 2 | 5 "2 V" | 1 | "81" | 0x20 | "1.8 V" | 72000 | "20" | "00108" |
| 3 | 2 "GND" | 1 | "81" | 0x1A | "100 mV" | 4000 | "1A" | "00108" |
| 4 | 5 "2 V" | 1 | "81" | 0x20 | "1.8 V" | 72000 | "20" | "00108" |
| 5 | 4 "200 mV" | 0 | "80" | 0x1F | "180 mV" | 72000 | "1F" | "00108" |
| 6 | 6 "20 V" | 2 | "82" | 0x21 | "18 V" | 72000 | "21" | "00108" |
| 7 | 7 "200 V" | 3 | "83" | 0x22 | "180 V" | 72000 | "22" | "00108" |
| 8 | 8 "660 V" | 4 | "84" | 0x23 | "660 V" | 26400 | "23" | "00108" |
| 9 | 9 "2 mA" | 5 | "90" | 0x25 | "1.8 mA" | 72000 | "25" | "00108" |
| 10 | 10 "20 mA" | 6 | "91" | 0x26 | "18 mA" | 72000 | "26" | "00108" |
| 11 | 11 "200 mA" | 7 | "92" | 0x27 | "180 mA" | 72000 | "27" | "00108" |
| 12 | 12 "5 A" | 8 | "93" | 0x28 | "3.5 A" | 56000 | "28" | "00108" |
| 13 | 16 "Send File" |  |  |  |  |  | - | - |
| 14 | 14 "First Cycle" |  |  |  |  |  | "FC" | - |
| 15 | 15 "Verify" |  |  |  |  |  | "VE" | "00117" |
| 16 | 1 "View NVM" |  |  |  |  |  | - | - |
)T"},
    {5, R"T(
| 0 | 0 "Init NVM" | 0 | "80" | 0 | "0 V" | 0 | - | - |
| 1 | 39 "Zero Adjust" | 0 | "80" | 0 | "0 V" | 0 | "ZA" | "00108" |
| 2 | 40 "R13/R14 Trim" | 0 | "80" | 0 | "200 mV" | 0 | "TR" | "00108" |
| 3 | 2 "GND" | 0 | "80" | 0x1A | "2 mV" | 800 | "1A" | "00106" |
| 4 | 4 "200 mV" | 0 | "80" | 0x1F | "200 mV" | 80000 | "1F" | "00106" |
| 5 | 5 "2 V" | 1 | "81" | 0x20 | "2 V" | 80000 | "20" | "00106" |
| 6 | 6 "20 V" | 2 | "82" | 0x21 | "20 V" | 80000 | "21" | "00106" |
| 7 | 7 "200 V" | 3 | "83" | 0x22 | "200 V" | 80000 | "22" | "00106" |
| 8 | 52 "600 V" | 9 | "84" | 0x23 | "600 V" | 24000 | "23" | "00106" |
| 9 | 9 "2 mA" | 5 | "90" | 0x25 | "2 mA" | 80000 | "25" | "00106" |
| 10 | 10 "20 mA" | 6 | "91" | 0x26 | "20 mA" | 80000 | "26" | "00106" |
| 11 | 11 "200 mA" | 7 | "92" | 0x27 | "200 mA" | 80000 | "27" | "00106" |
| 12 | 12 "5 A" | 8 | "93" | 0x28 | "3.5 A" | 56000 | "28" | "00106" |
| 13 | 16 "Send File" |  |  |  |  |  | - | - |
| 15 | 15 "Verify" |  |  |  |  |  | "VE" | "00117" |
| 16 | 1 "View NVM" |  |  |  |  |  | - | - |
)T"},
    {6, R"T(
| 0 | 0 "Init NVM" | 0 | "80" | 0 | "0 V" | 0 | - | - |
| 1 | 39 "Zero Adjust" | 0 | "80" | 0 | "0 V" | 0 | "ZA" | "00117" |
| 2 | 41 "- Gain Trim" | 0 | "80" | 0 | "200 mV" | 0 | "NG" | "00117" |
| 3 | 2 "GND" | 0 | "80" | 0x1A | "2 mV" | 800 | "1A" | "00117" |
| 4 | 4 "200 mV" | 0 | "80" | 0x1F | "200 mV" | 80000 | "1F" | "00117" |
| 5 | 5 "2 V" | 1 | "81" | 0x20 | "2 V" | 80000 | "20" | "00117" |
| 6 | 51 "R38 Trim" | 1 | "81" | 0 | "2 V" | 80000 | "RT" | "00118" |
| 7 | 6 "20 V" | 2 | "82" | 0x21 | "20 V" | 80000 | "21" | "00117" |
| 8 | 7 "200 V" | 3 | "83" | 0x22 | "200 V" | 80000 | "22" | "00117" |
| 9 | 52 "600 V" | 9 | "84" | 0x23 | "600 V" | 24000 | "23" | "00117" |
| 10 | 9 "2 mA" | 5 | "90" | 0x25 | "2 mA" | 80000 | "25" | "00117" |
| 11 | 10 "20 mA" | 6 | "91" | 0x26 | "20 mA" | 80000 | "26" | "00117" |
| 12 | 11 "200 mA" | 7 | "92" | 0x27 | "200 mA" | 80000 | "27" | "00117" |
| 13 | 12 "5 A" | 8 | "93" | 0x28 | "3.5 A" | 56000 | "28" | "00117" |
| 14 | 16 "Send File" |  |  |  |  |  | - | - |
| 15 | 15 "Verify" |  |  |  |  |  | "VE" | "00117" |
| 16 | 1 "View NVM" |  |  |  |  |  | - | - |
)T"},
    {2, R"T(
| 0 | 0 "Init NVM" | 0 | "D0" | 0 | "0 V" | 0 | - | - |
| 1 | 14 "First Cycle" | 0 | "D0" | 0 | "0 V" | 0 | "FC" | - |
| 2 | 17 "GND (.5 V)" | 4 | "D4" | 0x1A | "0 V" | 0 | "1A" | "00108" |
| 3 | 18 "OFF (20 mV)" | 0 | "D0" | 0x1E | "0 V" | 0 | "1E" | "00108" |
| 4 | 19 "REF (20 mV)" | 0 | "D0" | 0x19 | "20 mV" | 80000 | "19" | "00108" |
| 5 | 21 "50 mV" | 1 | "D1" | 0x20 | "40 mV" | 80000 | "20" | "00108" |
| 6 | 22 "100 mV" | 2 | "D2" | 0x21 | "100 mV" | 80000 | "21" | "00108" |
| 7 | 23 "250 mV" | 3 | "D3" | 0x22 | "200 mV" | 80000 | "22" | "00108" |
| 8 | 24 "500 mV" | 4 | "D4" | 0x23 | "400 mV" | 80000 | "23" | "00108" |
| 9 | 13 "Ratio" | 0 | "D0" | 0 | "0 V" | 0 | "RA" | - |
| 10 | 16 "Send File" | 0 | "D0" | 0 | "0 V" | 0 | - | - |
| 11 | -1 | 0 | "D0" | 0 | "0 V" | 0 | - | - |
| 12 | -1 | 0 | "D0" | 0 | "0 V" | 0 | - | - |
| 13 | -1 | 0 | "D0" | 0 | "0 V" | 0 | - | - |
| 14 | 20 "Touch-Up" | 0 | "D0" | 0x1F | "20 mV" | 80000 | "1F" | "00108" |
| 15 | 15 "Verify" |  |  |  |  |  | "VE" | "00117" |
| 16 | 1 "View NVM" |  |  |  |  |  | - | - |
)T"},
    {3, R"T(
| 0 | 0 "Init NVM" | 0 | "60" | 0 | "0 V" | 0 | - | - |
| 1 | 14 "First Cycle" | 0 | "60" | 0 | "0 V" | 0 | "FC" | - |
| 2 | 25 "Lo-Gain GND" | 0 | "60" | 0x1A | "0 V" | 0 | "1A" | "00106" |
| 3 | 53 "56.7 mV" | 0 | "60" | 0x21 | "56.7 mV" | 60000 | "21" | "00106" |
| 4 | 28 "Hi-Gain GND" | 1 | "65" | 0x2F | "0 V" | 0 | "2F" | "00106" |
| 5 | 54 "17.475 mV" | 1 | "65" | 0x24 | "17.475 mV" | 60000 | "24" | "00106" |
| 6 | 30 "Gain/Offset" |  |  |  |  |  | "QD" | - |
| 7 | 16 "Send File" |  |  |  |  |  | - | - |
| 14 | 31 "Offset Only" |  |  |  |  |  | "OO" | - |
| 15 | 32 "Meter Type" |  |  |  |  |  | - | - |
| 16 | 1 "View NVM" |  |  |  |  |  | - | - |
)T"},
    {7, R"T(
| 0 | 0 "Init NVM" | 0 | "60" | 0 | "0 V" | 0 | - | - |
| 1 | 14 "First Cycle" | 0 | "60" | 0 | "0 V" | 0 | "FC" | - |
| 2 | 25 "Lo-Gain GND" | 0 | "60" | 0x1A | "0 V" | 0 | "1A" | "00108" |
| 3 | 26 "75.6 mV" | 0 | "60" | 0x21 | "75.6 mV" | 80000 | "21" | "00108" |
| 4 | 27 "RTD Current" | 0 | "60" | 0 | "0 V" | 0 | "RT" | "00107" |
| 5 | 28 "Hi-Gain GND" | 1 | "65" | 0x2F | "0 V" | 0 | "2F" | "00108" |
| 6 | 29 "23.3 mV" | 1 | "65" | 0x24 | "23.3 mV" | 80000 | "24" | "00108" |
| 7 | 30 "Gain/Offset" |  |  |  |  |  | "QD" | - |
| 8 | 16 "Send File" |  |  |  |  |  | - | - |
| 14 | 31 "Offset Only" |  |  |  |  |  | "OO" | - |
| 15 | 32 "Meter Type" |  |  |  |  |  | - | - |
| 16 | 1 "View NVM" |  |  |  |  |  | - | - |
)T"},
    {8, R"T(
| 0 | 0 "Init NVM" | 0 | "E0" | 0 | "0 V" | 0 | - | - |
| 1 | 14 "First Cycle" | 0 | "E0" | 0 | "0 V" | 0 | "FC" | - |
| 2 | 2 "GND" | 0 | "E0" | 0x1A | "0 V" | 0 | "1A" | "00106" |
| 3 | 55 "Pt100" | 1 | "50" | 0x25 | "345.28 OHM" | 12920 | "25" | "00106" |
| 4 | 56 "20 Ohms" | 9 | "E0" | 0x1F | "20 OHM" | 80000 | "1F" | "00106" |
| 5 | 57 "200 Ohms" | 10 | "E1" | 0x20 | "200 OHM" | 80000 | "20" | "00106" |
| 6 | 58 "2 kOhms" | 11 | "E2" | 0x21 | "2 KOHM" | 80000 | "21" | "00106" |
| 7 | 59 "20 kOhms" | 12 | "E3" | 0x22 | "20 KOHM" | 80000 | "22" | "00106" |
| 8 | 60 "200 kOhms" | 13 | "E4" | 0x23 | "100 KOHM" | 40000 | "23" | "00106" |
| 9 | 16 "Send File" |  |  |  |  |  | - | - |
| 15 | 32 "Meter Type" |  |  |  |  |  | - | - |
| 16 | 1 "View NVM" |  |  |  |  |  | - | - |
)T"},
    {4, R"T(
| 0 | 0 "Init NVM" | 0 | "81" | 0 | "0 V" | 0 | - | - |
| 1 | 36 "Nominalize" | 0 | "81" | 0 | "0 V" | 0 | "NM" | - |
| 2 | 33 "VF 4-20 mA" | 0 | "81" | 0xC3 | "20 mA" | 0 | "C3" | "00108" |
| 3 | 34 "VF 0-1 mA" | 1 | "91" | 0xC6 | "1 mA" | 0 | "C6" | "00108" |
| 4 | 35 "VF 0-10 V" | 2 | "A1" | 0xC9 | "10 V" | 0 | "C9" | "00108" |
| 14 | 37 "Get Config" |  |  |  |  |  | - | - |
| 15 | 1 "View NVM" |  |  |  |  |  | - | - |
| 16 | 38 "Rest Config" |  |  |  |  |  | - | - |
)T"},
};

// Each test gets a fresh platform and a Tables that has not yet been initialised.
class StepTablesTest : public ::testing::Test {
 protected:
  testing::TestPlatform platform;
  // Built from platform, which is declared above it and so is constructed first. Swapping the two
  // members would hand Tables an unconstructed platform.
  Tables tables{platform, platform.Directory};
};

// Collects every code/caption pair of kCaptions into a map and asks StepCaption for each code.
TEST_F(StepTablesTest, EveryStepHasItsCaption) {
  std::map<int, std::string> expected;
  for (const auto& row : rows(kCaptions))
    for (std::size_t c = 0; c + 1 < row.size(); c += 2)
      if (!row[c].empty()) expected[std::stoi(row[c])] = unquote(row[c + 1]);
  // A repeated or missing code would leave fewer than 61 distinct keys.
  ASSERT_EQ(expected.size(), 61u);
  for (const auto& [code, caption] : expected) EXPECT_EQ(StepCaption(code), caption) << code;
  // -1 and 61 are the first values past either end of the caption table.
  EXPECT_EQ(StepCaption(-1), "");
  EXPECT_EQ(StepCaption(61), "");
}

TEST_F(StepTablesTest, EveryLayoutGivesItsStepCodes) {
  const auto table = rows(kLayouts);
  // One row for each button, 0 through 16.
  ASSERT_EQ(table.size(), 17u);
  for (const auto& row : table) {
    const int button = std::stoi(row[0]);
    for (int layout = 0; layout < 10; ++layout) {
      // Layout 9 selects tab 5 with type 0; every other layout is tab 0 with the type equal to the
      // layout. For example, layout 3 means tab 0 and type 3, checked against column 4 of the row.
      tables.CurrentTab = layout == 9 ? 5 : 0;
      tables.CurrentSCType = layout == 9 ? 0 : layout;
      // The +1 skips the button cell at the start of the row.
      EXPECT_EQ(tables.Buttons.StepCodeForButton(button), std::stoi(row[static_cast<std::size_t>(layout) + 1]))
          << "button " << button << " layout " << layout;
    }
  }
}

TEST_F(StepTablesTest, ButtonsOutsideTheRowOrTheBoardsHaveNoStep) {
  for (int tab : {0, 5}) {
    tables.CurrentTab = tab;
    // -1 and 17 lie on either side of buttons 0 to 16, on both tabs.
    EXPECT_EQ(tables.Buttons.StepCodeForButton(-1), -1);
    EXPECT_EQ(tables.Buttons.StepCodeForButton(17), -1);
  }
  tables.CurrentTab = 0;
  // Types 9 and -1 fall outside layouts 0 to 8, so on tab 0 even button 0 has no step.
  tables.CurrentSCType = 9;
  EXPECT_EQ(tables.Buttons.StepCodeForButton(0), -1);
  tables.CurrentSCType = -1;
  EXPECT_EQ(tables.Buttons.StepCodeForButton(0), -1);
  tables.CurrentTab = 5;  // the analog-output tab ignores the board type
  // 42 is button 0 in the tab-5 column of kLayouts, and it comes back even with the type still at
  // -1.
  EXPECT_EQ(tables.Buttons.StepCodeForButton(0), 42);
}

TEST_F(StepTablesTest, SequencesEndOnTheirLastButton) {
  // Indexed by board type 0 to 8. For every type except 4, the entry is the button that carries
  // step 16 "Send File" in kLayouts; for example, type 2 ends at button 10. Type 4 ends at button
  // 4, its last VF step.
  const int last[] = {13, 13, 10, 7, 4, 13, 14, 8, 9};
  for (int t = 0; t < 9; ++t) {
    tables.CurrentSCType = t;
    EXPECT_EQ(tables.Buttons.LastSequenceButton(), last[t]) << t;
  }
  tables.CurrentTab = 5;
  // The type is still 8 from the loop, yet tab 5 answers 16.
  EXPECT_EQ(tables.Buttons.LastSequenceButton(), 16);
}

TEST_F(StepTablesTest, EveryStepPlanOfEveryBoard) {
  // Without this call, the filter lookups through Ini at the end of each row would have no loaded
  // values to compare.
  tables.InitTables();
  for (const auto& [t, table] : kPlans) {
    tables.CurrentSCType = t;
    // Marks which of the 17 buttons the board's table lists, so the loop after the rows can check
    // the unlisted ones.
    std::vector<bool> listed(17, false);
    for (const auto& row : rows(table)) {
      const int k = std::stoi(row[0]);
      listed[static_cast<std::size_t>(k)] = true;
      const std::string where = SCTypeName(t) + " button " + row[0];
      // stoi reads only the leading number of a cell such as 14 "First Cycle" and stops at the
      // space. A bare "-1" cell gives -1.
      EXPECT_EQ(tables.Buttons.StepCodeForButton(k), std::stoi(row[1])) << where;
      // Rows with blank range cells, such as Verify or View NVM, have no range details; for them
      // only an empty test point is expected.
      if (!row[2].empty()) {
        const int range = std::stoi(row[2]);
        EXPECT_EQ(tables.Plans.RangeIndexForButton(k), range) << where;
        EXPECT_EQ(tables.Plans.GetRangeCode(range), unquote(row[3])) << where;
        // Base 0 lets stoi read "0x1A" as hex, giving 26, and "0" as zero.
        EXPECT_EQ(tables.Plans.NvmAddressForButton(k), std::stoi(row[4], nullptr, 0)) << where;
        // Types 1, 5 and 6 answer their test points with ", 300 Hz" appended. For example, type 1
        // button 2 expects "1.8 V, 300 Hz".
        const bool ac = t == 1 || t == 5 || t == 6;
        EXPECT_EQ(tables.Plans.TestPointForButton(k), unquote(row[5]) + (ac ? ", 300 Hz" : "")) << where;
        EXPECT_EQ(tables.Plans.ExpectedReadingForButton(k), std::stoi(row[6])) << where;
      } else {
        EXPECT_EQ(tables.Plans.TestPointForButton(k), "") << where;
      }
      const std::string key = unquote(row[7]), filter = unquote(row[8]);
      // A "-" in the filter column means the button falls back to "00118". Type 6 button 6 lists
      // "00118" explicitly, so that one is also checked in Ini.
      EXPECT_EQ(tables.Plans.FilterForButton(k), filter == "-" ? "00118" : filter) << where;
      if (filter != "-") {
        // The Ini key is the board's SCTypeName, a dot, and the key column. For type 0 button 2
        // that is the name followed by ".1A", expected to hold "00108".
        EXPECT_EQ(tables.Ini.GetIniValue("Filter", SCTypeName(t) + "." + key), filter) << where;
      }
    }
    // Buttons that a board's table leaves out, for example 8 to 13 on type 3, must have no step
    // and the default filter.
    for (int k = 0; k < 17; ++k) {
      if (listed[static_cast<std::size_t>(k)]) continue;
      EXPECT_EQ(tables.Buttons.StepCodeForButton(k), -1) << SCTypeName(t) << " button " << k;
      EXPECT_EQ(tables.Plans.FilterForButton(k), "00118") << SCTypeName(t) << " button " << k;
    }
  }
}

TEST_F(StepTablesTest, AnalogOutputRowAndUnknownTypesHaveNoPlan) {
  // Types 9 and -1 have no plan, so every lookup answers an empty string or zero.
  for (int t : {9, -1}) {
    tables.CurrentSCType = t;
    EXPECT_EQ(tables.Plans.GetRangeCode(0), "");
    EXPECT_EQ(tables.Plans.RangeIndexForButton(2), 0);
    EXPECT_EQ(tables.Plans.NvmAddressForButton(2), 0);
    EXPECT_EQ(tables.Plans.TestPointForButton(2), "");
    EXPECT_EQ(tables.Plans.ExpectedReadingForButton(2), 0);
  }
  tables.CurrentSCType = 9;
  // Type 9 has no plan, yet the filter still comes back as the default.
  EXPECT_EQ(tables.Plans.FilterForButton(0), "00118");
  tables.CurrentSCType = 0;
  // Type 0 has range codes only for indexes 0 to 8, so 9 is already past its list.
  EXPECT_EQ(tables.Plans.GetRangeCode(9), "") << "past the list";
  EXPECT_EQ(tables.Plans.GetRangeCode(-1), "");
  // Button 17 is one past the last button.
  EXPECT_EQ(tables.Plans.FilterForButton(17), "00118");
}

TEST_F(StepTablesTest, ScaleOfEachStep) {
  // Each case gives a board type, a step code and the scale expected for that pair. The same code
  // can scale differently by board: code 2 gives 10 on types 0 and 8 but 4 on types 1 and 3. Codes
  // without a special case, such as -1 or 1 on type 0, answer 4.
  const struct {
    int scType;
    int code;
    int scale;
  } cases[] = {
      {0, 2, 10},  {8, 2, 10},  {1, 2, 4},   {3, 2, 4},    {2, 17, 10}, {2, 18, 10}, {3, 25, 10}, {7, 28, 10},
      {1, 12, 16}, {5, 12, 16}, {6, 12, 16}, {0, 12, 4},   {2, 21, 2},  {2, 24, 2},  {2, 22, 8},  {8, 55, 1},
      {2, 23, 4},  {0, 3, 4},   {0, 1, 4},   {0, -1, 4},   {8, 56, 4},  {8, 60, 4},
  };
  for (const auto& c : cases) {
    // ScaleForStep reads the board type from CurrentSCType, so the type is set before every case.
    tables.CurrentSCType = c.scType;
    EXPECT_EQ(tables.Plans.ScaleForStep(c.code), c.scale) << c.scType << " " << c.code;
  }
}

// Range names beside the range codes of each board family.
TEST_F(StepTablesTest, RangeNamesMatchTheRangeCodes) {
  // The dc, ac and ac23 columns are the codes expected for type 0, type 1, and types 5 and 6. An
  // empty string marks an index that the family has no code for: index 4 "660 V" has none on types
  // 5 and 6, and index 9 "600 V" exists only there, as "84".
  const struct {
    int index;
    const char* name;
    const char* dc;
    const char* ac;
    const char* ac23;
  } dcNames[] = {
      {0, "200 mV", "60", "80", "80"}, {1, "2 V", "61", "81", "81"},   {2, "20 V", "62", "82", "82"},
      {3, "200 V", "63", "83", "83"},  {4, "660 V", "64", "84", ""},   {5, "2 mA", "70", "90", "90"},
      {6, "20 mA", "71", "91", "91"},  {7, "200 mA", "72", "92", "92"}, {8, "5 A", "73", "93", "93"},
      {9, "600 V", "", "", "84"},      {10, "200 mV", "", "", "80"},
  };
  for (const auto& r : dcNames) {
    // at() throws on an index past the list instead of reading beyond it.
    EXPECT_EQ(DCRangeNames.at(static_cast<std::size_t>(r.index)), r.name) << r.index;
    tables.CurrentSCType = 0;
    EXPECT_EQ(tables.Plans.GetRangeCode(r.index), r.dc) << r.index;
    tables.CurrentSCType = 1;
    EXPECT_EQ(tables.Plans.GetRangeCode(r.index), r.ac) << r.index;
    for (int t : {5, 6}) {
      tables.CurrentSCType = t;
      EXPECT_EQ(tables.Plans.GetRangeCode(r.index), r.ac23) << r.index;
    }
  }
  // 11 names, one for each index from 0 to 10 in the cases above.
  EXPECT_EQ(DCRangeNames.size(), 11u);

  const char* lc[] = {"20 mV", "50 mV", "100 mV", "250 mV", "500 mV"};
  const char* lcCodes[] = {"D0", "D1", "D2", "D3", "D4"};
  // Type 2 uses the five codes D0 to D4, one for each LC range name.
  tables.CurrentSCType = 2;
  ASSERT_EQ(LCRangeNames.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(LCRangeNames[static_cast<std::size_t>(i)], lc[i]);
    EXPECT_EQ(tables.Plans.GetRangeCode(i), lcCodes[i]);
  }
}

TEST_F(StepTablesTest, ThermocoupleLabelsCarryTheDegreeSuffixes) {
  // "\xC2\xB0" is the UTF-8 degree sign. It sits in a separate literal from the F or C that
  // follows, because a hex escape takes every hex digit after it, and F and C are both hex digits.
  const std::vector<std::string> expected = {
      "J,K,E,N", "T,R,S", "J,K,E,N \xC2\xB0" "F", "J,K,E,N \xC2\xB0" "C", "T,R,S \xC2\xB0" "F", "T,R,S \xC2\xB0" "C",
      "Upscale", "Downscale", "4-wire", "3-wire",
  };
  ASSERT_EQ(TCLabels.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(TCLabels[i], expected[i]) << i;
  // Types 3 and 7 answer the same six codes for indexes 0 to 5.
  const char* codes[] = {"60", "65", "40", "41", "48", "49"};
  for (int t : {3, 7}) {
    tables.CurrentSCType = t;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tables.Plans.GetRangeCode(i), codes[i]);
  }
}

TEST_F(StepTablesTest, RtdAndVfRangeCodes) {
  // Type 8 has 14 codes, and "E0" appears at both index 0 and index 9, so index 14 is the first
  // one past the list.
  const char* rtd[] = {"E0", "50", "51", "52", "53", "54", "55", "56", "57", "E0", "E1", "E2", "E3", "E4"};
  tables.CurrentSCType = 8;
  for (int i = 0; i < 14; ++i) EXPECT_EQ(tables.Plans.GetRangeCode(i), rtd[i]) << i;
  EXPECT_EQ(tables.Plans.GetRangeCode(14), "");
  // Type 4 has three codes, one for each VF step.
  const char* vf[] = {"81", "91", "A1"};
  tables.CurrentSCType = 4;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tables.Plans.GetRangeCode(i), vf[i]) << i;
}

}  // namespace
}  // namespace tarvix
