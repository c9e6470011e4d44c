#include <gtest/gtest.h>

#include "memtools/VerifyReport.h"
#include "tests/support/RecordingPrinter.h"

namespace tarvix {
namespace {

using Lines = std::vector<std::string>;

std::string spaces(std::size_t n) { return std::string(n, ' '); }
// The header line as the recording printer keeps it: the move to column 8 (i + 1) after the last entry pads it.
std::string header(const std::string& entries) { return entries + spaces(79 - entries.size()); }

std::vector<std::string> dcRecords() {
  Lines records;
  for (int k = 0; k < 9; ++k) {
    records.push_back("+8000" + std::to_string(k));
    records.push_back("-8000" + std::to_string(k));
  }
  return records;
}

class VerifyReportTest : public ::testing::Test {
 protected:
  testing::RecordingPrinter printer;

  PrintOutcome print(const std::string& id, const std::string& name, int tab, int sc, Lines records) {
    return VerifyReport(id, name, tab, sc, std::move(records)).Print(printer, "/bench/unit.vfy.pdf");
  }
};

// The page as the example shows it: two empty lines, the ID and the file name, an empty line, the underlined header
// and one row per polarity, each reading under its range.
TEST_F(VerifyReportTest, DcReportHasItsLinesAndColumns) {
  Lines records = dcRecords();
  records[5] = "      ";  // "20 V" at its negative input was not taken
  const PrintOutcome outcome = print("Unit 17", "unit17.vfy", 0, 0, records);

  EXPECT_EQ(printer.Lines,
            (Lines{
                "",
                "",
                "DPM ID = Unit 17" + spaces(39) + "File Name = unit17.vfy",
                "",
                header("INPUT   200mV    2V      20V    200V    660V     2mA    20mA    200mA    5A  "),
                " +DC   +80000  +80001  +80002  +80003  +80004  +80005  +80006  +80007  +80008",
                " -DC   -80000  -80001          -80003  -80004  -80005  -80006  -80007  -80008",
            }));
  EXPECT_EQ(printer.Lines[2].find("unit17.vfy") + 10, 77u);  // the name ends in column 77
  EXPECT_EQ(printer.Events, (Lines{"font Courier New 12", "underline on", "underline off", "enddoc"}));
  EXPECT_EQ(printer.Documents, 1);
  EXPECT_EQ(printer.LastFallbackPdf, "/bench/unit.vfy.pdf");
  EXPECT_EQ(outcome.result, PrintOutcome::Result::Printed);
}

TEST_F(VerifyReportTest, HeadersAndRowsFollowTheBoard) {
  struct Case {
    const char* board;
    int tab;
    int sc;
    std::size_t records;
    Lines headers;
    Lines rowStarts;
  };
  const Lines dcHeaders = {"INPUT", " 200mV", "  2V  ", "  20V ", " 200V ", " 660V ",
                           "  2mA ", " 20mA ", " 200mA", "  5A  "};
  Lines acHeaders = dcHeaders;
  acHeaders[5] = " 600V ";
  const Case cases[] = {
      {"DC", 0, 0, 18, dcHeaders, {" +DC ", " -DC "}},
      {"AC", 1, 1, 9, dcHeaders, {"  AC "}},
      {"AC2", 1, 5, 9, acHeaders, {"  AC "}},
      {"AC3", 1, 6, 9, acHeaders, {"  AC "}},
      {"LC", 2, 2, 10, {"INPUT", " 20mV ", " 50mV ", " 100mV", " 250mV", " 500mV"}, {" +DC ", " -DC "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    Lines records;
    for (std::size_t r = 0; r < c.records; ++r) records.push_back("  " + std::to_string(1000 + r));
    const VerifyReport report("", "", c.tab, c.sc, records);
    EXPECT_EQ(report.HeaderTexts(), c.headers);
    const Lines rows = report.Rows();
    ASSERT_EQ(rows.size(), c.rowStarts.size());
    // Row 0 takes records 1, 3, 5, ... and row 1 records 2, 4, 6, ...; the AC row takes them all.
    for (std::size_t row = 0; row < rows.size(); ++row) {
      std::string expected = c.rowStarts[row];
      for (std::size_t r = row; r < c.records; r += rows.size()) expected += "    " + std::to_string(1000 + r);
      EXPECT_EQ(rows[row], expected);
    }
  }
}

TEST_F(VerifyReportTest, AcReportPrintsOneRow) {
  print("", "ac.vfy", 1, 1, Lines(9, "  1234"));
  std::string row = "  AC ";
  for (int k = 0; k < 9; ++k) row += "    1234";
  EXPECT_EQ(printer.Lines, (Lines{"", "", "DPM ID = " + spaces(50) + "File Name = ac.vfy", "",
                                  header("INPUT   200mV    2V      20V    200V    660V     2mA    20mA    200mA    5A  "),
                                  row}));
}

// "File Name = " moves to column 66 minus the name's length; an ID that reaches past it pushes it to the next line,
// at the same column.
TEST_F(VerifyReportTest, IdAndFileNameShareTheirLineWhileTheyFit) {
  print("", "", 0, 0, dcRecords());
  EXPECT_EQ(printer.Lines[2], "DPM ID = " + spaces(56) + "File Name = ");

  printer = {};
  const std::string longId(60, 'X');
  print(longId, "unit17.vfy", 0, 0, dcRecords());
  EXPECT_EQ(printer.Lines[2], "DPM ID = " + longId);
  EXPECT_EQ(printer.Lines[3], spaces(55) + "File Name = unit17.vfy");
  EXPECT_EQ(printer.Lines[4], "");
  EXPECT_EQ(printer.Lines.size(), 8u);

  // A name longer than the column leaves no room: it starts in column 1 of the next line.
  printer = {};
  const std::string longName(70, 'n');
  print("7", longName, 0, 0, dcRecords());
  EXPECT_EQ(printer.Lines[2], "DPM ID = 7");
  EXPECT_EQ(printer.Lines[3], "File Name = " + longName);

  // Columns count characters: a name with an umlaut ends in column 77 too.
  printer = {};
  print("M\xC3\xBCller", "pr\xC3\xBC" "f.vfy", 0, 0, dcRecords());
  EXPECT_EQ(printer.Lines[2], "DPM ID = M\xC3\xBCller" + spaces(42) + "File Name = pr\xC3\xBC" "f.vfy");
}

TEST_F(VerifyReportTest, WhereTheDocumentWentIsPassedOn) {
  printer.Outcome = {PrintOutcome::Result::SavedAsPdf, "", "No printer is set up"};
  const PrintOutcome outcome = print("", "unit.vfy", 0, 0, dcRecords());
  EXPECT_EQ(outcome.result, PrintOutcome::Result::SavedAsPdf);
  EXPECT_EQ(outcome.destination, "/bench/unit.vfy.pdf");
  EXPECT_EQ(outcome.reason, "No printer is set up");
}

}  // namespace
}  // namespace tarvix
