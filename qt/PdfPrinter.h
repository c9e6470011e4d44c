#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Printer.h"
#include "platform/forms/Font.h"

namespace tarvix::qt {

// The default printer: it collects a document as character lines and, at EndDoc, writes it as a PDF file
// "Tarvix-report-<date>-<time>.pdf" in the folder it is given (the program's directory), ready to be printed.
class PdfPrinter : public Printer {
 public:
  explicit PdfPrinter(std::function<std::string()> folder);

  void SetFont(std::string_view name, double size) override;
  void SetUnderline(bool on) override;
  void Print(std::string_view text) override;
  void Tab(int column) override;
  void EndLine() override;
  void EndDoc() override;

  // The file the last document went to; empty before the first or when it could not be written.
  const std::string& LastFile() const { return lastFile_; }

 private:
  struct Run {
    int column = 0;  // 0-based character column
    std::string text;
    forms::Font font;
  };
  using Line = std::vector<Run>;
  bool write(const std::string& path) const;

  std::function<std::string()> folder_;
  forms::Font font_;
  int column_ = 0;
  Line current_;
  std::vector<Line> lines_;
  std::string lastFile_;
};

}  // namespace tarvix::qt
