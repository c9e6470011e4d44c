#pragma once

#include <string>
#include <vector>

#include "platform/Printer.h"

namespace tarvix::testing {

// Keeps what was printed as lines of text, with the font and underline changes as marks. A document "goes" where
// Outcome says: a printer by default; a test sets the outcome of a machine without one.
class RecordingPrinter : public Printer {
 public:
  void SetFont(std::string_view name, double size) override;
  void SetUnderline(bool on) override;
  void Print(std::string_view text) override;
  void Tab(int column) override;
  void EndLine() override;
  PrintOutcome EndDoc(const std::string& fallbackPdf) override;

  std::vector<std::string> Lines;  // finished lines
  std::string Current;             // the line being printed
  std::vector<std::string> Events; // "font Courier New 12", "underline on", "enddoc", ...
  int Documents = 0;
  PrintOutcome Outcome{PrintOutcome::Result::Printed, "Recording printer", ""};
  std::string LastFallbackPdf;  // the PDF path the last document would have gone to without a printer
};

}  // namespace tarvix::testing
