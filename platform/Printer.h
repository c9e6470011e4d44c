#pragma once

#include <string>
#include <string_view>

namespace tarvix {

// Where a finished document went.
struct PrintOutcome {
  enum class Result {
    Printed,     // the default printer took it
    SavedAsPdf,  // no printer took it; it was written as a PDF file instead
    Failed,      // neither: nothing was printed or written
  };
  Result result = Result::Failed;
  std::string destination;  // the printer's name, or the PDF file's path
  std::string reason;       // why the printer did not take it (SavedAsPdf, Failed); empty when it did
};

// The default printer as the verification report drives it: a character-cell page.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual void SetFont(std::string_view name, double size) = 0;
  virtual void SetUnderline(bool on) = 0;
  virtual void Print(std::string_view text) = 0;  // at the current position, no line end
  // Moves to a 1-based character column: on the current line when the position is not past it, else on the next
  // line. A column below 1 is column 1.
  virtual void Tab(int column) = 0;
  virtual void EndLine() = 0;
  // Ends the document and sends it to the printer. When there is no printer or it fails, the document is written as
  // a PDF file at `fallbackPdf` instead, replacing one of that name; a file that cannot be written whole is not left
  // behind.
  virtual PrintOutcome EndDoc(const std::string& fallbackPdf) = 0;
};

}  // namespace tarvix
