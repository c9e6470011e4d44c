#pragma once

#include <string>
#include <string_view>

namespace tarvix {

// The default printer as the verification report drives it: a character-cell page.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual void SetFont(std::string_view name, double size) = 0;
  virtual void SetUnderline(bool on) = 0;
  virtual void Print(std::string_view text) = 0;  // at the current position, no line end
  virtual void Tab(int column) = 0;               // move to a 1-based character column of the current line
  virtual void EndLine() = 0;
  virtual void EndDoc() = 0;
};

}  // namespace tarvix
