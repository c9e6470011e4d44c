/*
 * Turns printer calls into text lines and marks. EndDoc closes any open line and answers with
 * Outcome, with the fallback PDF path as the destination when Outcome says the document was saved
 * as a PDF.
 */
#include "tests/support/RecordingPrinter.h"

#include <sstream>

#include "platform/Text.h"

namespace tarvix::testing {

void RecordingPrinter::SetFont(std::string_view name, double size) {
  std::ostringstream s;
  s << "font " << name << " " << size;
  Events.push_back(s.str());
}

void RecordingPrinter::SetUnderline(bool on) { Events.push_back(on ? "underline on" : "underline off"); }

void RecordingPrinter::Print(std::string_view text) { Current.append(text); }

void RecordingPrinter::Tab(int column) {
  // Column 1 is the line start, and 0 or below counts as 1. A line already past the column is
  // filed first, so "abcdef" then Tab(3) ends that line and leaves two blanks.
  const std::size_t target = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  if (text::CharacterCount(Current) > target) EndLine();
  Current.append(target - text::CharacterCount(Current), ' ');
}

void RecordingPrinter::EndLine() {
  Lines.push_back(Current);
  Current.clear();
}

PrintOutcome RecordingPrinter::EndDoc(const std::string& fallbackPdf) {
  if (!Current.empty()) EndLine();
  Events.push_back("enddoc");
  ++Documents;
  LastFallbackPdf = fallbackPdf;
  PrintOutcome outcome = Outcome;
  if (outcome.result == PrintOutcome::Result::SavedAsPdf) outcome.destination = fallbackPdf;
  return outcome;
}

}  // namespace tarvix::testing
