#pragma once

#include <string>
#include <vector>

#include "platform/Printer.h"

namespace tarvix::testing {

// Keeps what was printed as lines of text, with the font and underline changes as marks.
class RecordingPrinter : public Printer {
 public:
  void SetFont(std::string_view name, double size) override;
  void SetUnderline(bool on) override;
  void Print(std::string_view text) override;
  void Tab(int column) override;
  void EndLine() override;
  void EndDoc() override;

  std::vector<std::string> Lines;  // finished lines
  std::string Current;             // the line being printed
  std::vector<std::string> Events; // "font Courier New 12", "underline on", "enddoc", ...
  int Documents = 0;
};

}  // namespace tarvix::testing
