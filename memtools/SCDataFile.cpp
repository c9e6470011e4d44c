/*
 * Load reads at most the first 64 KiB of the file and takes its first field as the image. Check
 * then requires the first 180 characters to be upper-case hex digits, apart from an optional "Z1"
 * mark at 12, and zeroes the control field when that mark is absent. BoardType maps a checked
 * image to a board type by its board code and the first digit of its range code.
 */
#include "memtools/SCDataFile.h"

#include <optional>

#include "platform/ItemReader.h"
#include "platform/RegularFile.h"
#include "tables/BoardTypes.h"

namespace tarvix {

namespace {

// The image is the file's first item: a file longer than this holds nothing more that is read.
constexpr std::size_t kReadLimit = 64 * 1024;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

}  // namespace

SCDataFile SCDataFile::Load(const std::string& path) {
  std::string failure;
  std::optional<std::string> content = ReadRegularFile(path, failure, kReadLimit);
  if (!content) return {{}, std::string(OpenError)};
  auto item = ItemReader(std::move(*content)).ReadField();
  if (!item) return {{}, std::string(ReadError)};
  return Check(std::move(*item));
}

SCDataFile SCDataFile::Check(std::string image) {
  if (image.size() < CheckedLength) return {{}, std::string(FormatError)};
  bool mark = false;
  for (std::size_t i = 0; i < CheckedLength; ++i) {
    if (kHexDigits.find(image[i]) != std::string_view::npos) continue;
    // Only "Z1" at 12 passes here, and the '1' at 13 then passes as a hex digit; "Z0" or
    // lower-case hex gives FormatError.
    if (i == 12 && image[12] == 'Z' && image[13] == '1') {
      mark = true;
      continue;
    }
    return {{}, std::string(FormatError)};
  }
  // With no mark, characters 12..19 become eight zeros; a marked image keeps them as read.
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
