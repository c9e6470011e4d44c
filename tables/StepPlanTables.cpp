#include "tables/StepPlanTables.h"

#include <algorithm>

namespace tarvix {

namespace {

using Row = StepPlanRow;

// Each row: button, range index, word, test point, expected counts, filter key, default filter; the comment names
// the step and its range code. Rows with three values lie past the span of the plan.

constexpr Row DCPlan[] = {
    { 0, 0, 0x00, "0 V",     0,     "-",  "-"    },  // 0 "Init NVM", "60"
    { 1, 0, 0x00, "0 V",     0,     "FC", "-"    },  // 14 "First Cycle", "60"
    { 2, 0, 0x1A, "0 V",     0,     "1A", "00108"},  // 2 "GND", "60"
    { 3, 0, 0x19, "200 mV",  80000, "19", "00108"},  // 3 "REF (200 mV)", "60"
    { 4, 1, 0x20, "2 V",     80000, "20", "00108"},  // 5 "2 V", "61"
    { 5, 2, 0x21, "20 V",    80000, "21", "00108"},  // 6 "20 V", "62"
    { 6, 3, 0x22, "200 V",   80000, "22", "00108"},  // 7 "200 V", "63"
    { 7, 4, 0x23, "660 V",   26400, "23", "00108"},  // 8 "660 V", "64"
    { 8, 5, 0x25, "2 mA",    80000, "25", "00108"},  // 9 "2 mA", "70"
    { 9, 6, 0x26, "20 mA",   80000, "26", "00108"},  // 10 "20 mA", "71"
    {10, 7, 0x27, "200 mA",  80000, "27", "00108"},  // 11 "200 mA", "72"
    {11, 8, 0x28, "5 A",     20000, "28", "00108"},  // 12 "5 A", "73"
    {12, 0, 0x00, "0 V",     0,     "RA", "-"    },  // 13 "Ratio", "60"
    {13, 0, 0x00, "0 V",     0,     "-",  "-"    },  // 16 "Send File", "60"
    {14, 0, 0x1F, "200 mV",  80000, "1F", "00108"},  // 4 "200 mV", "60"
    {15,                            "VE", "00117"},  // 15 "Verify"
    {16,                            "-",  "-"    },  // 1 "View NVM"
};

constexpr Row ACPlan[] = {
    { 0, 0, 0x00, "0 V",     0,     "-",  "-"    },  // 0 "Init NVM", "80"
    { 1, 1, 0x1A, "100 mV",  4000,  "1A", "00108"},  // 2 "GND", "81"
    { 2, 1, 0x20, "1.8 V",   72000, "20", "00108"},  // 5 "2 V", "81"
    { 3, 1, 0x1A, "100 mV",  4000,  "1A", "00108"},  // 2 "GND", "81"
    { 4, 1, 0x20, "1.8 V",   72000, "20", "00108"},  // 5 "2 V", "81"
    { 5, 0, 0x1F, "180 mV",  72000, "1F", "00108"},  // 4 "200 mV", "80"
    { 6, 2, 0x21, "18 V",    72000, "21", "00108"},  // 6 "20 V", "82"
    { 7, 3, 0x22, "180 V",   72000, "22", "00108"},  // 7 "200 V", "83"
    { 8, 4, 0x23, "660 V",   26400, "23", "00108"},  // 8 "660 V", "84"
    { 9, 5, 0x25, "1.8 mA",  72000, "25", "00108"},  // 9 "2 mA", "90"
    {10, 6, 0x26, "18 mA",   72000, "26", "00108"},  // 10 "20 mA", "91"
    {11, 7, 0x27, "180 mA",  72000, "27", "00108"},  // 11 "200 mA", "92"
    {12, 8, 0x28, "3.5 A",   56000, "28", "00108"},  // 12 "5 A", "93"
    {13,                            "-",  "-"    },  // 16 "Send File"
    {14,                            "FC", "-"    },  // 14 "First Cycle"
    {15,                            "VE", "00117"},  // 15 "Verify"
    {16,                            "-",  "-"    },  // 1 "View NVM"
};

constexpr Row AC2Plan[] = {
    { 0, 0, 0x00, "0 V",     0,     "-",  "-"    },  // 0 "Init NVM", "80"
    { 1, 0, 0x00, "0 V",     0,     "ZA", "00108"},  // 39 "Zero Adjust", "80"
    { 2, 0, 0x00, "200 mV",  0,     "TR", "00108"},  // 40 "R13/R14 Trim", "80"
    { 3, 0, 0x1A, "2 mV",    800,   "1A", "00106"},  // 2 "GND", "80"
    { 4, 0, 0x1F, "200 mV",  80000, "1F", "00106"},  // 4 "200 mV", "80"
    { 5, 1, 0x20, "2 V",     80000, "20", "00106"},  // 5 "2 V", "81"
    { 6, 2, 0x21, "20 V",    80000, "21", "00106"},  // 6 "20 V", "82"
    { 7, 3, 0x22, "200 V",   80000, "22", "00106"},  // 7 "200 V", "83"
    { 8, 9, 0x23, "600 V",   24000, "23", "00106"},  // 52 "600 V", "84"
    { 9, 5, 0x25, "2 mA",    80000, "25", "00106"},  // 9 "2 mA", "90"
    {10, 6, 0x26, "20 mA",   80000, "26", "00106"},  // 10 "20 mA", "91"
    {11, 7, 0x27, "200 mA",  80000, "27", "00106"},  // 11 "200 mA", "92"
    {12, 8, 0x28, "3.5 A",   56000, "28", "00106"},  // 12 "5 A", "93"
    {13,                            "-",  "-"    },  // 16 "Send File"
    {15,                            "VE", "00117"},  // 15 "Verify"
    {16,                            "-",  "-"    },  // 1 "View NVM"
};

constexpr Row AC3Plan[] = {
    { 0, 0, 0x00, "0 V",     0,     "-",  "-"    },  // 0 "Init NVM", "80"
    { 1, 0, 0x00, "0 V",     0,     "ZA", "00117"},  // 39 "Zero Adjust", "80"
    { 2, 0, 0x00, "200 mV",  0,     "NG", "00117"},  // 41 "- Gain Trim", "80"
    { 3, 0, 0x1A, "2 mV",    800,   "1A", "00117"},  // 2 "GND", "80"
    { 4, 0, 0x1F, "200 mV",  80000, "1F", "00117"},  // 4 "200 mV", "80"
    { 5, 1, 0x20, "2 V",     80000, "20", "00117"},  // 5 "2 V", "81"
    { 6, 1, 0x00, "2 V",     80000, "RT", "00118"},  // 51 "R38 Trim", "81"
    { 7, 2, 0x21, "20 V",    80000, "21", "00117"},  // 6 "20 V", "82"
    { 8, 3, 0x22, "200 V",   80000, "22", "00117"},  // 7 "200 V", "83"
    { 9, 9, 0x23, "600 V",   24000, "23", "00117"},  // 52 "600 V", "84"
    {10, 5, 0x25, "2 mA",    80000, "25", "00117"},  // 9 "2 mA", "90"
    {11, 6, 0x26, "20 mA",   80000, "26", "00117"},  // 10 "20 mA", "91"
    {12, 7, 0x27, "200 mA",  80000, "27", "00117"},  // 11 "200 mA", "92"
    {13, 8, 0x28, "3.5 A",   56000, "28", "00117"},  // 12 "5 A", "93"
    {14,                            "-",  "-"    },  // 16 "Send File"
    {15,                            "VE", "00117"},  // 15 "Verify"
    {16,                            "-",  "-"    },  // 1 "View NVM"
};

constexpr Row LCPlan[] = {
    { 0, 0, 0x00, "0 V",     0,     "-",  "-"    },  // 0 "Init NVM", "D0"
    { 1, 0, 0x00, "0 V",     0,     "FC", "-"    },  // 14 "First Cycle", "D0"
    { 2, 4, 0x1A, "0 V",     0,     "1A", "00108"},  // 17 "GND (.5 V)", "D4"
    { 3, 0, 0x1E, "0 V",     0,     "1E", "00108"},  // 18 "OFF (20 mV)", "D0"
    { 4, 0, 0x19, "20 mV",   80000, "19", "00108"},  // 19 "REF (20 mV)", "D0"
    { 5, 1, 0x20, "40 mV",   80000, "20", "00108"},  // 21 "50 mV", "D1"
    { 6, 2, 0x21, "100 mV",  80000, "21", "00108"},  // 22 "100 mV", "D2"
    { 7, 3, 0x22, "200 mV",  80000, "22", "00108"},  // 23 "250 mV", "D3"
    { 8, 4, 0x23, "400 mV",  80000, "23", "00108"},  // 24 "500 mV", "D4"
    { 9, 0, 0x00, "0 V",     0,     "RA", "-"    },  // 13 "Ratio", "D0"
    {10, 0, 0x00, "0 V",     0,     "-",  "-"    },  // 16 "Send File", "D0"
    {11, 0, 0x00, "0 V",     0,     "-",  "-"    },  // -1, "D0"
    {12, 0, 0x00, "0 V",     0,     "-",  "-"    },  // -1, "D0"
    {13, 0, 0x00, "0 V",     0,     "-",  "-"    },  // -1, "D0"
    {14, 0, 0x1F, "20 mV",   80000, "1F", "00108"},  // 20 "Touch-Up", "D0"
    {15,                            "VE", "00117"},  // 15 "Verify"
    {16,                            "-",  "-"    },  // 1 "View NVM"
};

constexpr Row TCPlan[] = {
    { 0, 0, 0x00, "0 V",       0,     "-",  "-"    },  // 0 "Init NVM", "60"
    { 1, 0, 0x00, "0 V",       0,     "FC", "-"    },  // 14 "First Cycle", "60"
    { 2, 0, 0x1A, "0 V",       0,     "1A", "00106"},  // 25 "Lo-Gain GND", "60"
    { 3, 0, 0x21, "56.7 mV",   60000, "21", "00106"},  // 53 "56.7 mV", "60"
    { 4, 1, 0x2F, "0 V",       0,     "2F", "00106"},  // 28 "Hi-Gain GND", "65"
    { 5, 1, 0x24, "17.475 mV", 60000, "24", "00106"},  // 54 "17.475 mV", "65"
    { 6,                              "QD", "-"    },  // 30 "Gain/Offset"
    { 7,                              "-",  "-"    },  // 16 "Send File"
    {14,                              "OO", "-"    },  // 31 "Offset Only"
    {15,                              "-",  "-"    },  // 32 "Meter Type"
    {16,                              "-",  "-"    },  // 1 "View NVM"
};

constexpr Row TempPlan[] = {
    { 0, 0, 0x00, "0 V",     0,     "-",  "-"    },  // 0 "Init NVM", "60"
    { 1, 0, 0x00, "0 V",     0,     "FC", "-"    },  // 14 "First Cycle", "60"
    { 2, 0, 0x1A, "0 V",     0,     "1A", "00108"},  // 25 "Lo-Gain GND", "60"
    { 3, 0, 0x21, "75.6 mV", 80000, "21", "00108"},  // 26 "75.6 mV", "60"
    { 4, 0, 0x00, "0 V",     0,     "RT", "00107"},  // 27 "RTD Current", "60"
    { 5, 1, 0x2F, "0 V",     0,     "2F", "00108"},  // 28 "Hi-Gain GND", "65"
    { 6, 1, 0x24, "23.3 mV", 80000, "24", "00108"},  // 29 "23.3 mV", "65"
    { 7,                            "QD", "-"    },  // 30 "Gain/Offset"
    { 8,                            "-",  "-"    },  // 16 "Send File"
    {14,                            "OO", "-"    },  // 31 "Offset Only"
    {15,                            "-",  "-"    },  // 32 "Meter Type"
    {16,                            "-",  "-"    },  // 1 "View NVM"
};

constexpr Row RTDPlan[] = {
    { 0,  0, 0x00, "0 V",        0,     "-",  "-"    },  // 0 "Init NVM", "E0"
    { 1,  0, 0x00, "0 V",        0,     "FC", "-"    },  // 14 "First Cycle", "E0"
    { 2,  0, 0x1A, "0 V",        0,     "1A", "00106"},  // 2 "GND", "E0"
    { 3,  1, 0x25, "345.28 OHM", 12920, "25", "00106"},  // 55 "Pt100", "50"
    { 4,  9, 0x1F, "20 OHM",     80000, "1F", "00106"},  // 56 "20 Ohms", "E0"
    { 5, 10, 0x20, "200 OHM",    80000, "20", "00106"},  // 57 "200 Ohms", "E1"
    { 6, 11, 0x21, "2 KOHM",     80000, "21", "00106"},  // 58 "2 kOhms", "E2"
    { 7, 12, 0x22, "20 KOHM",    80000, "22", "00106"},  // 59 "20 kOhms", "E3"
    { 8, 13, 0x23, "100 KOHM",   40000, "23", "00106"},  // 60 "200 kOhms", "E4"
    { 9,                                "-",  "-"    },  // 16 "Send File"
    {15,                                "-",  "-"    },  // 32 "Meter Type"
    {16,                                "-",  "-"    },  // 1 "View NVM"
};

constexpr Row VFPlan[] = {
    { 0, 0, 0x00, "0 V",   0, "-",  "-"    },  // 0 "Init NVM", "81"
    { 1, 0, 0x00, "0 V",   0, "NM", "-"    },  // 36 "Nominalize", "81"
    { 2, 0, 0xC3, "20 mA", 0, "C3", "00108"},  // 33 "VF 4-20 mA", "81"
    { 3, 1, 0xC6, "1 mA",  0, "C6", "00108"},  // 34 "VF 0-1 mA", "91"
    { 4, 2, 0xC9, "10 V",  0, "C9", "00108"},  // 35 "VF 0-10 V", "A1"
    {14,                      "-",  "-"    },  // 37 "Get Config"
    {15,                      "-",  "-"    },  // 1 "View NVM"
    {16,                      "-",  "-"    },  // 38 "Rest Config"
};

// By SCType 0..8.
constexpr std::array<std::span<const Row>, 9> Plans = {DCPlan, ACPlan, LCPlan, TCPlan, VFPlan,
                                                       AC2Plan, AC3Plan, TempPlan, RTDPlan};

constexpr std::array<std::span<const std::string_view>, 9> RangeCodeLists = {
    DCRangeCodes, ACRangeCodes, LCRangeCodes, TCRangeCodes, VFRangeCodes,
    AC23RangeCodes, AC23RangeCodes, TCRangeCodes, RTDRangeCodes,
};

template <typename List>
constexpr bool listed(const List& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// A mistyped test point, filter key or range index would otherwise surface only on the bench.
constexpr bool plansAreConsistent() {
  for (std::size_t t = 0; t < Plans.size(); ++t) {
    int previous = -1;
    for (const Row& row : Plans[t]) {
      if (row.Button <= previous || row.Button > 16) return false;
      previous = row.Button;
      if (row.FilterKey != "-" && !listed(FilterKeys, row.FilterKey)) return false;
      if (row.DefaultFilter != "-" && (row.DefaultFilter.size() != 5 || row.FilterKey == "-")) return false;
      if (!row.Planned) continue;
      if (!listed(TestPoints, row.TestPoint)) return false;
      if (row.RangeIndex < 0 || static_cast<std::size_t>(row.RangeIndex) >= RangeCodeLists[t].size()) return false;
    }
  }
  return true;
}
static_assert(plansAreConsistent());

}  // namespace

std::span<const std::string_view> RangeCodesOf(int scType) {
  if (scType < 0 || scType >= static_cast<int>(RangeCodeLists.size())) return {};
  return RangeCodeLists[static_cast<std::size_t>(scType)];
}

std::span<const StepPlanRow> StepPlanRows(int scType) {
  if (scType < 0 || scType >= static_cast<int>(Plans.size())) return {};
  return Plans[static_cast<std::size_t>(scType)];
}

}  // namespace tarvix
