#pragma once

#include <QPagedPaintDevice>
#include <QPrinterInfo>
#include <functional>
#include <string>
#include <vector>

#include "platform/Printer.h"
#include "platform/forms/Font.h"

namespace tarvix::qt {

// The default printer through Qt's print support (CUPS on Linux). A document is collected as character lines and
// painted at EndDoc: on the system's default printer, or, when there is none or it fails, into a PDF file.
class QtPrinter : public Printer {
 public:
  // `findPrinter` gives the printer a document goes to; a null QPrinterInfo means there is none.
  explicit QtPrinter(std::function<QPrinterInfo()> findPrinter = &QPrinterInfo::defaultPrinter);

  void SetFont(std::string_view name, double size) override;
  void SetUnderline(bool on) override;
  void Print(std::string_view text) override;
  void Tab(int column) override;
  void EndLine() override;
  PrintOutcome EndDoc(const std::string& fallbackPdf) override;

 private:
  struct Run {
    int column = 0;  // 0-based character column
    std::string text;
    forms::Font font;
  };
  using Line = std::vector<Run>;

  // Empty when the printer took the document, else why not.
  std::string printOn(const QPrinterInfo& info) const;
  bool writePdf(const std::string& path) const;
  bool paint(QPagedPaintDevice& device) const;

  std::function<QPrinterInfo()> findPrinter_;
  forms::Font font_;
  int column_ = 0;
  Line current_;
  std::vector<Line> lines_;
};

}  // namespace tarvix::qt
