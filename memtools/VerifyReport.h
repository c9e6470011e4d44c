#pragma once

#include <string>
#include <vector>

#include "platform/Printer.h"

namespace tarvix {

// The printed report of a verification file: one page of plain text in character columns, the meter's ID and the
// file's name, a header of the board's range names and one row of readings per polarity under it.
class VerifyReport {
 public:
  static constexpr const char* FontName = "Courier New";
  static constexpr double FontSize = 12;

  // `records` are the board's records of the file in file order (VerifyFile::RecordsOfTab).
  VerifyReport(std::string dpmId, std::string fileName, int tab, int scType, std::vector<std::string> records);

  // Prints the page and ends the document; without a printer it goes to `fallbackPdf`.
  PrintOutcome Print(Printer& printer, const std::string& fallbackPdf) const;

  // The header entries: "INPUT", then six characters per range of the board.
  std::vector<std::string> HeaderTexts() const;
  // The rows as printed: the row start, then two blanks and the record for each range.
  std::vector<std::string> Rows() const;

 private:
  std::string dpmId_;
  std::string fileName_;
  int tab_;
  int scType_;
  std::vector<std::string> records_;
};

}  // namespace tarvix
