/*
 * Collects a document as lines of runs and paints it only at EndDoc. Each run holds a 0-based
 * column, its text and the font in effect. SetFont and SetUnderline change the font for later
 * Print calls, Print adds a run and moves the column on, and Tab and EndLine move to a column or
 * close the line. EndDoc paints through the printer that findPrinter_ returns or else into a PDF,
 * using the same paint for both, and then clears the lines.
 */
#include "qt/QtPrinter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

#include "platform/RegularFile.h"
#include "platform/Text.h"
#include "qt/QtConvert.h"

namespace tarvix::qt {

namespace {

constexpr const char* kDocumentName = "Tarvix";

QFont printerFont(const forms::Font& font) {
  QFont q = toQFont(font);
  q.setPointSizeF(font.Size);
  return q;
}

}  // namespace

QtPrinter::QtPrinter(std::function<QPrinterInfo()> findPrinter) : findPrinter_(std::move(findPrinter)) {}

void QtPrinter::SetFont(std::string_view name, double size) {
  font_.Name = std::string(name);
  font_.Size = size;
}

void QtPrinter::SetUnderline(bool on) { font_.Underline = on; }

void QtPrinter::Print(std::string_view text) {
  current_.push_back({column_, std::string(text), font_});
  // The next run starts where this one ends, counted in characters by text::CharacterCount rather
  // than in bytes.
  column_ += static_cast<int>(text::CharacterCount(text));
}

void QtPrinter::Tab(int column) {
  // Tab takes a 1-based column and stores it 0-based, and any column of 1 or less means the first
  // one. For example, Tab(10) with column_ at 12 ends the line and puts the next run at column 9.
  const int target = std::max(column, 1) - 1;
  if (column_ > target) EndLine();
  column_ = target;
}

void QtPrinter::EndLine() {
  lines_.push_back(std::move(current_));
  current_.clear();
  column_ = 0;
}

PrintOutcome QtPrinter::EndDoc(const std::string& fallbackPdf) {
  // A line that was never ended is still printed.
  if (!current_.empty()) EndLine();
  PrintOutcome outcome;
  const QPrinterInfo info = findPrinter_();
  if (info.isNull()) {
    outcome.reason = "No printer is set up";
  } else {
    outcome.reason = printOn(info);
    if (outcome.reason.empty()) {
      outcome.result = PrintOutcome::Result::Printed;
      outcome.destination = info.printerName().toStdString();
    }
  }
  // With no printer, or when printing fails, the PDF is written instead. The destination names the
  // PDF even if writing it fails; in that case the result is left as it was and the reason
  // explains the failure.
  if (outcome.result != PrintOutcome::Result::Printed) {
    outcome.destination = fallbackPdf;
    if (writePdf(fallbackPdf)) outcome.result = PrintOutcome::Result::SavedAsPdf;
  }
  // The lines are dropped whatever the outcome, so the next document starts empty, but the current
  // font stays.
  lines_.clear();
  return outcome;
}

std::string QtPrinter::printOn(const QPrinterInfo& info) const {
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(QString::fromLatin1(kDocumentName));
  if (!printer.isValid()) return "The printer " + info.printerName().toStdString() + " cannot be used";
  if (!paint(printer)) return "Printing on " + info.printerName().toStdString() + " failed";
  return {};
}

// Painted in memory, then handed to the one regular-file writer: the PDF is replaced only once it is complete, and a
// folder, a named pipe or a device of its name is refused, never waited on.
bool QtPrinter::writePdf(const std::string& path) const {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  bool painted = false;
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The report's 77 columns of 12-point characters take 196 of the page's 210 mm.
    writer.setPageMargins(QMarginsF(7, 15, 7, 15), QPageLayout::Millimeter);
    writer.setTitle(QString::fromLatin1(kDocumentName));
    painted = paint(writer);
  }
  if (!painted) return false;
  const QByteArray& pdf = buffer.data();
  // An empty reply from WriteRegularFile counts as written.
  return WriteRegularFile(path, std::string(pdf.constData(), static_cast<std::size_t>(pdf.size()))).empty();
}

// Each run starts at its character column, measured in its own font; a line is as high as its tallest font.
bool QtPrinter::paint(QPagedPaintDevice& device) const {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const double pageHeight = painter.viewport().height();
  double y = 0;
  for (const Line& line : lines_) {
    // Starting from the current font's spacing lets a line with no runs still move down one line.
    double height = QFontMetricsF(printerFont(font_), &device).lineSpacing();
    for (const Run& run : line) height = std::max(height, QFontMetricsF(printerFont(run.font), &device).lineSpacing());
    // The y > 0 check keeps a line taller than the page on the current page instead of starting
    // page after page.
    if (y > 0 && y + height > pageHeight) {
      device.newPage();
      y = 0;
    }
    for (const Run& run : line) {
      const QFont font = printerFont(run.font);
      const QFontMetricsF metrics(font, &device);
      painter.setFont(font);
      // One column is the width of '0' in the run's own font. For example, column 10 with a
      // 50-unit '0' starts at x = 500.
      const double cell = metrics.horizontalAdvance(QLatin1Char('0'));
      // The baseline sits one ascent below the top of the line.
      painter.drawText(QPointF(run.column * cell, y + metrics.ascent()), toQString(run.text));
    }
    y += height;
  }
  return painter.end();
}

}  // namespace tarvix::qt
