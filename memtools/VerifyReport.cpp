/*
 * Lays out a verification file's records as one printed page in fixed character columns.
 * HeaderTexts picks the board's range names, and Rows deals the records out into one row per
 * polarity. Print then sends the ID line, the underlined header and the rows to the printer in
 * that order, and ends the document.
 */
#include "memtools/VerifyReport.h"

#include <array>

#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr int kACTab = 1;
constexpr int kLCTab = 2;
constexpr int kAC2Type = 5;
constexpr int kAC3Type = 6;

constexpr const char* kInputHeader = "INPUT";
constexpr std::array<const char*, 5> kLCHeaders = {" 20mV ", " 50mV ", " 100mV", " 250mV", " 500mV"};
constexpr std::array<const char*, 9> kDCHeaders = {" 200mV", "  2V  ", "  20V ", " 200V ", " 660V ",
                                                   "  2mA ", " 20mA ", " 200mA", "  5A  "};
constexpr int kSixHundredVoltHeader = 4;
constexpr const char* kSixHundredVolts = " 600V ";
constexpr const char* kACRow = "  AC ";
constexpr const char* kPositiveRow = " +DC ";
constexpr const char* kNegativeRow = " -DC ";
constexpr const char* kBetweenReadings = "  ";

constexpr const char* kIdText = "DPM ID = ";
constexpr const char* kFileNameText = "File Name = ";
// The file name ends in this column.
constexpr int kFileNameEnd = 77;
constexpr int kFileNameLeft = kFileNameEnd - 11;
constexpr int kHeaderPitch = 8;

}  // namespace

VerifyReport::VerifyReport(std::string dpmId, std::string fileName, int tab, int scType,
                           std::vector<std::string> records)
    : dpmId_(std::move(dpmId)),
      fileName_(std::move(fileName)),
      tab_(tab),
      scType_(scType),
      records_(std::move(records)) {}

std::vector<std::string> VerifyReport::HeaderTexts() const {
  std::vector<std::string> headers{kInputHeader};
  if (tab_ == kLCTab) {
    headers.insert(headers.end(), kLCHeaders.begin(), kLCHeaders.end());
    return headers;
  }
  headers.insert(headers.end(), kDCHeaders.begin(), kDCHeaders.end());
  // The +1 skips "INPUT" at index 0, so the range at kSixHundredVoltHeader sits at headers[5]; for
  // these two types its " 660V " is shown as " 600V ".
  if (scType_ == kAC2Type || scType_ == kAC3Type) headers[kSixHundredVoltHeader + 1] = kSixHundredVolts;
  return headers;
}

std::vector<std::string> VerifyReport::Rows() const {
  std::vector<std::string> rows;
  if (tab_ == kACTab) {
    rows = {kACRow};
  } else {
    rows = {kPositiveRow, kNegativeRow};
  }
  std::size_t row = 0;
  for (const std::string& record : records_) {
    rows[row] += kBetweenReadings + record;
    // Records are dealt out in turn: with two rows, records 0, 2 and 4 go to +DC and 1, 3 and 5 to
    // -DC; on the AC tab every record joins the single row.
    row = (row + 1) % rows.size();
  }
  return rows;
}

PrintOutcome VerifyReport::Print(Printer& printer, const std::string& fallbackPdf) const {
  printer.SetFont(FontName, FontSize);
  printer.EndLine();
  printer.EndLine();
  printer.Print(kIdText + dpmId_);
  // Tabbing to kFileNameLeft minus the name's length makes the text end at kFileNameEnd. An
  // 8-character name starts at column 58, and its 20 characters with the label run to 77.
  // Characters are counted, not bytes, so a multi-byte name keeps the edge.
  printer.Tab(kFileNameLeft - static_cast<int>(text::CharacterCount(fileName_)));
  printer.Print(kFileNameText + fileName_);
  printer.EndLine();
  printer.EndLine();

  printer.SetUnderline(true);
  const std::vector<std::string> headers = HeaderTexts();
  for (std::size_t i = 0; i < headers.size(); ++i) {
    printer.Print(headers[i]);
    // Header i+1 starts at column (i+1)*8, which matches a row's five-character start plus two
    // blanks before each six-character record.
    printer.Tab(static_cast<int>(i + 1) * kHeaderPitch);
  }
  printer.EndLine();
  printer.SetUnderline(false);

  for (const std::string& row : Rows()) {
    printer.Print(row);
    printer.EndLine();
  }
  return printer.EndDoc(fallbackPdf);
}

}  // namespace tarvix
