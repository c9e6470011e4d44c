#pragma once

#include <string>
#include <string_view>

namespace tarvix {

// A signal-conditioner data file: a text file whose first field is the board's image (set-up block, calibration
// words and the words 0x76..0x6A, with a control field that may mark an EXTENDED meter). Loading reads and checks
// that field (an empty first line is an empty one); nothing else of the file is read, and only a regular file is
// read at all.
struct SCDataFile {
  static constexpr std::size_t CheckedLength = 180;
  static constexpr std::string_view OpenError = "Unable to open file";
  static constexpr std::string_view ReadError = "Error reading file";
  static constexpr std::string_view FormatError = "File format error";

  // The image, its control field set to zeros when the file carries no control flags; "" on failure.
  std::string Image;
  // Why the file cannot be used (one of the texts above), "" when it can.
  std::string Error;

  // Reads and checks the file at `path`.
  static SCDataFile Load(const std::string& path);
  // Checks an image as read from a file and applies the control-field rule.
  static SCDataFile Check(std::string image);

  // The board type a checked image belongs to, by its board code and the first digit of its range code; -1 for a
  // code no board type has.
  static int BoardType(std::string_view image);
  // Whether the control field marks an EXTENDED meter.
  static bool Extended(std::string_view image) { return image.size() > 14 && image[14] == '1'; }
};

}  // namespace tarvix
