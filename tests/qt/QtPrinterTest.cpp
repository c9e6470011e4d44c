#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "memtools/VerifyReport.h"
#include "qt/QtPrinter.h"
#include "tests/qt/PdfTools.h"
#include "tests/qt/QtFixture.h"

namespace tarvix::qt {
namespace {

// The printer of a machine with no printer set up: a document goes to the PDF file its caller names.
class QtPrinterTest : public ::testing::Test {
 protected:
  TestQtPlatform platform;  // the application's fonts, and a folder of the test's own
  QtPrinter printer{[] { return QPrinterInfo(); }};

  std::filesystem::path file(const char* name) { return platform.directory / name; }
  static std::string head(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(4, '\0');
    in.read(bytes.data(), 4);
    return bytes;
  }
};

// The page's lines with text, without the page margin's blanks in front.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  std::size_t margin = std::string::npos;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
    if (line.empty()) continue;
    margin = std::min(margin, line.find_first_not_of(' '));
    result.push_back(line);
  }
  for (std::string& line : result) line.erase(0, margin);
  return result;
}

// The report as a technician gets it without a printer: the page's text keeps its character columns.
TEST_F(QtPrinterTest, ReportWithoutAPrinterIsSavedAsAPdfWithItsColumns) {
  std::vector<std::string> records;
  for (int k = 0; k < 9; ++k) {
    records.push_back("+8000" + std::to_string(k));
    records.push_back("-7999" + std::to_string(k));
  }
  records[5] = "      ";  // "20 V" at its negative input was not taken
  const VerifyReport report("Unit 17", "unit17.vfy", 0, 0, records);
  const std::filesystem::path pdf = file("unit17.vfy.pdf");

  const PrintOutcome outcome = report.Print(printer, pdf.string());
  EXPECT_EQ(outcome.result, PrintOutcome::Result::SavedAsPdf);
  EXPECT_EQ(outcome.destination, pdf.string());
  EXPECT_EQ(outcome.reason, "No printer is set up");

  const auto text = PdfText(pdf);
  ASSERT_TRUE(text) << "pdftotext (poppler-utils) could not read " << pdf;
  EXPECT_EQ(lines(*text),
            (std::vector<std::string>{
                "DPM ID = Unit 17" + std::string(39, ' ') + "File Name = unit17.vfy",  // the name ends in column 77
                "INPUT   200mV    2V      20V    200V    660V     2mA    20mA    200mA    5A",
                " +DC   +80000  +80001  +80002  +80003  +80004  +80005  +80006  +80007  +80008",
                " -DC   -79990  -79991          -79993  -79994  -79995  -79996  -79997  -79998",
            }));
}

// Names are printed as they are named, and their columns count characters, not bytes.
TEST_F(QtPrinterTest, NonAsciiIdAndFileNameArePrintedAsNamed) {
  const VerifyReport report("M\xC3\xBCller", "pr\xC3\xBC" "f.vfy", 1, 1, std::vector<std::string>(9, "   +10"));
  const std::filesystem::path pdf = file("report.pdf");
  ASSERT_EQ(report.Print(printer, pdf.string()).result, PrintOutcome::Result::SavedAsPdf);
  const auto text = PdfText(pdf);
  ASSERT_TRUE(text) << "pdftotext (poppler-utils) could not read " << pdf;
  const std::vector<std::string> printed = lines(*text);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed[0], "DPM ID = M\xC3\xBCller" + std::string(42, ' ') + "File Name = pr\xC3\xBC" "f.vfy");
}

TEST_F(QtPrinterTest, PdfReplacesAFileOfItsNameAndIsNeverLeftHalfWritten) {
  const std::filesystem::path pdf = file("report.pdf");
  std::ofstream(pdf) << "an older report";
  printer.Print("Range");
  EXPECT_EQ(printer.EndDoc(pdf.string()).result, PrintOutcome::Result::SavedAsPdf);
  EXPECT_EQ(head(pdf), "%PDF");

  const std::filesystem::path nowhere = file("no such folder") / "report.pdf";
  printer.Print("Range");
  const PrintOutcome outcome = printer.EndDoc(nowhere.string());
  EXPECT_EQ(outcome.result, PrintOutcome::Result::Failed);
  EXPECT_EQ(outcome.destination, nowhere.string());
  EXPECT_EQ(outcome.reason, "No printer is set up");
  EXPECT_FALSE(std::filesystem::exists(nowhere.parent_path()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(platform.directory), {}), 1);
}

// A folder or a named pipe where the PDF would go is left as it is, and the printer never waits on a pipe.
TEST_F(QtPrinterTest, PdfNeverReplacesWhatIsNoFile) {
  std::filesystem::create_directory(file("folder.pdf"));
  ASSERT_EQ(::mkfifo(file("pipe.pdf").c_str(), 0600), 0);
  for (const char* name : {"folder.pdf", "pipe.pdf"}) {
    SCOPED_TRACE(name);
    printer.Print("Range");
    EXPECT_EQ(printer.EndDoc(file(name).string()).result, PrintOutcome::Result::Failed);
  }
  EXPECT_TRUE(std::filesystem::is_directory(file("folder.pdf")));
  EXPECT_TRUE(std::filesystem::is_fifo(file("pipe.pdf")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(platform.directory), {}), 2);
}

}  // namespace
}  // namespace tarvix::qt
