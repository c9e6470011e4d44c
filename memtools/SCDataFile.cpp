#include "memtools/SCDataFile.h"

#include <filesystem>
#include <fstream>

#include "platform/ItemReader.h"
#include "tables/BoardTypes.h"

namespace tarvix {

namespace {

// The image is the file's first item: a file longer than this holds nothing more that is read.
constexpr std::streamsize kReadLimit = 64 * 1024;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

}  // namespace

SCDataFile SCDataFile::Load(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return {{}, std::string(OpenError)};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, std::string(OpenError)};
  std::string content(static_cast<std::size_t>(kReadLimit), '\0');
  in.read(content.data(), kReadLimit);
  if (in.bad()) return {{}, std::string(ReadError)};
  content.resize(static_cast<std::size_t>(in.gcount()));
  auto item = ItemReader(std::move(content)).ReadItem();
  if (!item) return {{}, std::string(ReadError)};
  return Check(std::move(*item));
}

SCDataFile SCDataFile::Check(std::string image) {
  if (image.size() < CheckedLength) return {{}, std::string(FormatError)};
  bool mark = false;
  for (std::size_t i = 0; i < CheckedLength; ++i) {
    if (kHexDigits.find(image[i]) != std::string_view::npos) continue;
    if (i == 12 && image[12] == 'Z' && image[13] == '1') {
      mark = true;
      continue;
    }
    return {{}, std::string(FormatError)};
  }
  if (!mark) image.replace(12, 8, "00000000");
  return {std::move(image), {}};
}

int SCDataFile::BoardType(std::string_view image) {
  if (image.size() < CheckedLength) return -1;
  const std::string_view board = image.substr(34, 2);
  const char range = image[54];
  if (board == "01") {
    if (range == '6' || range == '7') return 0;
    if (range == '4' || range == '5') return 7;
    if (range == 'E') return 8;
    return -1;
  }
  return SCTypeOfBoardCode(board);
}

}  // namespace tarvix
