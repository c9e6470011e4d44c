#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarvix::qt {

// A PDF's text as poppler's pdftotext lays it out (in 7.2-point character columns: 12-point Courier); nullopt when it could not be read.
std::optional<std::string> PdfText(const std::filesystem::path& pdf);
// The PDF's first page as a PNG picture; false when it could not be made.
bool SavePdfFirstPage(const std::filesystem::path& pdf, const std::filesystem::path& png);

}  // namespace tarvix::qt
