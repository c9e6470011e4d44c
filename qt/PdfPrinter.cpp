/*
 * Collects printed text as runs, each with the character column and font current when it was
 * printed, groups runs into lines at EndLine, and at EndDoc lays the lines onto A4 pages of a PDF
 * named by the current date and time. The folder callback is asked only when a document is
 * written. The font and underline setting carry over to the next document, since only the lines
 * are cleared.
 */
#include "qt/PdfPrinter.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "qt/QtConvert.h"

namespace tarvix::qt {

namespace {

QFont printerFont(const forms::Font& font) {
  QFont q = toQFont(font);
  // Replaces the pixel size toQFont sets, so the text scales with the writer's resolution rather
  // than the screen's.
  q.setPointSizeF(font.Size);
  return q;
}

}  // namespace

PdfPrinter::PdfPrinter(std::function<std::string()> folder) : folder_(std::move(folder)) {}

void PdfPrinter::SetFont(std::string_view name, double size) {
  font_.Name = std::string(name);
  font_.Size = size;
}

void PdfPrinter::SetUnderline(bool on) { font_.Underline = on; }

void PdfPrinter::Print(std::string_view text) {
  current_.push_back({column_, std::string(text), font_});
  column_ += static_cast<int>(text.size());
}

// A column already passed leaves the position where it is.
void PdfPrinter::Tab(int column) { column_ = std::max(column_, column - 1); }

void PdfPrinter::EndLine() {
  lines_.push_back(std::move(current_));
  current_.clear();
  column_ = 0;
}

void PdfPrinter::EndDoc() {
  // Text printed without a closing EndLine still becomes the last line; with no lines at all no
  // file is written and LastFile keeps its old value.
  if (!current_.empty()) EndLine();
  if (lines_.empty()) return;
  const QString name = QStringLiteral("Tarvix-report-%1.pdf")
                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
  const std::string path = folder_() + "/" + name.toStdString();
  lastFile_ = write(path) ? path : std::string();
  lines_.clear();
}

// Each run starts at its character column, measured in its own font; a line is as high as its tallest font.
bool PdfPrinter::write(const std::string& path) const {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
  writer.setTitle(QStringLiteral("Tarvix"));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  const double pageHeight = painter.viewport().height();
  double y = 0;
  for (const Line& line : lines_) {
    // Starting from the current font gives an empty line its height too.
    double height = QFontMetricsF(printerFont(font_), &writer).lineSpacing();
    for (const Run& run : line) height = std::max(height, QFontMetricsF(printerFont(run.font), &writer).lineSpacing());
    // The y > 0 test keeps a line taller than a page on the page it starts, rather than opening
    // blank pages.
    if (y > 0 && y + height > pageHeight) {
      writer.newPage();
      y = 0;
    }
    for (const Run& run : line) {
      const QFont font = printerFont(run.font);
      const QFontMetricsF metrics(font, &writer);
      painter.setFont(font);
      // A run starts at its column times its own font's average character width, with its baseline
      // one ascent below the line's top.
      painter.drawText(QPointF(run.column * metrics.averageCharWidth(), y + metrics.ascent()), toQString(run.text));
    }
    y += height;
  }
  return painter.end();
}

}  // namespace tarvix::qt
