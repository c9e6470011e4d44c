/*
 * Test helpers that run poppler's command-line tools on a PDF: PdfText reads pdftotext's output
 * through a pipe, and SavePdfFirstPage has pdftoppm render page one to a PNG.
 */
#include "tests/qt/PdfTools.h"

#include <cstdio>
#include <memory>

namespace tarvix::qt {

namespace {

// Wraps the path in single quotes for the shell and turns each embedded quote into '\'' so the
// path stays one argument, e.g. it's becomes 'it'\''s'.
std::string quoted(const std::filesystem::path& path) {
  std::string q = "'";
  for (char c : path.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

std::optional<std::string> PdfText(const std::filesystem::path& pdf) {
  const std::string command = "pdftotext -fixed 7.2 -enc UTF-8 " + quoted(pdf) + " - 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) text.append(buffer, n);
  // A non-zero exit status from pclose means pdftotext failed, so any text already read is
  // dropped.
  if (pclose(pipe.release()) != 0) return std::nullopt;
  return text;
}

bool SavePdfFirstPage(const std::filesystem::path& pdf, const std::filesystem::path& png) {
  std::filesystem::path stem = png;
  // With -singlefile, pdftoppm appends ".png" itself, so shot.png is passed as shot.
  stem.replace_extension();
  const std::string command =
      "pdftoppm -png -r 72 -f 1 -l 1 -singlefile " + quoted(pdf) + " " + quoted(stem) + " 2>/dev/null";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(png);
}

}  // namespace tarvix::qt
