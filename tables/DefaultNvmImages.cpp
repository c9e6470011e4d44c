/*
 * Holds one table of default memory words for every board type and builds from it the image that
 * "Init NVM" writes, along with single default words. The table runs one row per word address from
 * 0x38 down to 0x00, so row index and byte offset in a 57-word image both follow from the address
 * alone, which a compile-time check enforces. DefaultNvmImage joins a type's column top to bottom,
 * and DefaultNvmWord looks up one cell. BuildNvmImage starts from the default image, puts in the
 * stored calibration words, then overwrites the words that must copy a calibrated word.
 */
#include "tables/DefaultNvmImages.h"

#include <iterator>
#include <string_view>

#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr int HighestWord = 0x38;

// Word by word, highest address first; "----" marks a word that is not part of that type's image (VF only).
constexpr std::string_view NotInImage = "----";
// One table row: the word address and that word's default for each of the nine columns, whose
// order differs from the SCType order.
struct DefaultWordRow {
  int address;
  std::array<std::string_view, 9> words;  // DC, AC, LC, TC, AC2, AC3, Temp, RTD, VF
};
constexpr DefaultWordRow DefaultWords[] = {
    //      DC      AC      LC      TC      AC2     AC3     Temp    RTD     VF
    {0x38, {"0000", "00E0", "0000", "0000", "00E0", "00E0", "0000", "0000", "----"}},
    {0x37, {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "----"}},
    {0x36, {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "----"}},
    {0x35, {"0001", "0001", "0001", "0001", "0001", "0001", "0001", "0001", "----"}},
    {0x34, {"0ED6", "0ED6", "0ED6", "0EDA", "0ED6", "0ED6", "0EDA", "0EC0", "----"}},
    {0x33, {"0600", "0401", "0305", "0401", "0401", "0401", "0401", "0403", "----"}},
    {0x32, {"0660", "DA00", "FD9D", "DA00", "DA00", "DA00", "DA00", "0000", "----"}},
    {0x31, {"9000", "9000", "9000", "9000", "9000", "9000", "9000", "0000", "0000"}},
    {0x30, {"3400", "8000", "2702", "8000", "8000", "8000", "8000", "0000", "0000"}},
    {0x2F, {"009C", "8000", "009C", "0000", "8000", "8000", "0000", "0000", "0000"}},
    {0x2E, {"0000", "8000", "0000", "8000", "8000", "8000", "8000", "0000", "0000"}},
    {0x2D, {"3E00", "8000", "3E00", "6DE8", "8000", "8000", "6DE8", "0000", "0000"}},
    {0x2C, {"4000", "8000", "4000", "0000", "8000", "8000", "0000", "0000", "0000"}},
    {0x2B, {"4600", "8000", "4600", "8000", "8000", "8000", "8000", "0000", "----"}},
    {0x2A, {"5000", "8000", "5000", "8000", "8000", "8000", "8000", "0000", "----"}},
    {0x29, {"BB00", "8000", "BB00", "8000", "8000", "8000", "8000", "0000", "----"}},
    {0x28, {"ACA9", "C800", "B000", "8000", "A760", "A760", "8000", "8000", "0011"}},
    {0x27, {"726A", "7F00", "6000", "8000", "6D30", "6D30", "8000", "8000", "2E05"}},
    {0x26, {"7EE0", "8900", "7D00", "8000", "7E10", "7E10", "8000", "8000", "0000"}},
    {0x25, {"75B5", "8100", "7100", "8000", "7480", "7480", "8000", "8000", "0100"}},
    {0x24, {"7400", "7400", "7400", "8000", "8000", "8000", "8000", "8000", "5500"}},
    {0x23, {"7F5D", "8200", "9D11", "8000", "7100", "7100", "8000", "8000", "0000"}},
    {0x22, {"7F52", "8E00", "699A", "8000", "7CA0", "7CA0", "8000", "8000", "012C"}},
    {0x21, {"7628", "8C00", "6288", "8000", "7C70", "7C70", "8000", "8000", "001E"}},
    {0x20, {"8948", "8D00", "62EC", "8000", "7DC5", "7DC5", "8000", "8000", "0000"}},
    {0x1F, {"8000", "8B00", "7500", "8000", "7DC0", "7DC0", "8000", "8000", "0400"}},
    {0x1E, {"0000", "6A00", "00B1", "7300", "6A00", "6A00", "7300", "8000", "2150"}},
    {0x1D, {"0000", "0000", "2160", "6F10", "0000", "0000", "6F10", "0000", "0000"}},
    {0x1C, {"0000", "0000", "E800", "0000", "0000", "0000", "0000", "0000", "0081"}},
    {0x1B, {"0000", "FE00", "FE00", "0000", "FE00", "FE00", "0000", "0000", "0000"}},
    {0x1A, {"0000", "1000", "0008", "0000", "FC00", "FC00", "0000", "0000", "0186"}},
    {0x19, {"52A7", "9A00", "7C79", "8000", "8000", "8000", "8000", "8000", "A000"}},
    {0x18, {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"}},
    {0x17, {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"}},
    {0x16, {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"}},
    {0x15, {"0001", "0002", "0003", "0031", "0012", "0022", "0001", "0041", "0000"}},
    {0x14, {"0503", "0001", "0303", "0001", "0001", "0001", "0001", "0001", "0000"}},
    {0x13, {"0000", "0000", "BB1F", "0000", "0000", "0000", "0000", "0000", "0001"}},
    {0x12, {"21D0", "21D1", "21D1", "21D1", "21D1", "21D1", "21D1", "21D1", "86A0"}},
    {0x11, {"0036", "0036", "0036", "0036", "0036", "0036", "0036", "0036", "0000"}},
    {0x10, {"0060", "0080", "00D0", "0041", "0080", "0080", "0041", "00E1", "0001"}},
    {0x0F, {"2000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "86A0"}},
    {0x0E, {"004E", "004E", "004E", "004E", "004E", "004E", "004E", "004E", "009C"}},
    {0x0D, {"2000", "2000", "2000", "2000", "2000", "2000", "2000", "2000", "4000"}},
    {0x0C, {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "4E20"}},
    {0x0B, {"004E", "004E", "0027", "004E", "004E", "004E", "004E", "004E", "0186"}},
    {0x0A, {"2000", "2000", "1000", "2000", "2000", "2000", "2000", "2000", "A001"}},
    {0x09, {"4E20", "4E20", "4E20", "4E20", "4E20", "4E20", "4E20", "4E20", "86A0"}},
    {0x08, {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"}},
    {0x07, {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"}},
    {0x06, {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000"}},
    {0x05, {"0000", "0000", "0000", "0000", "0000", "0000", "0000", "0000", "0186"}},
    {0x04, {"0010", "0010", "0010", "0010", "0010", "0010", "0010", "0010", "A001"}},
    {0x03, {"0004", "0004", "0004", "0004", "0004", "0004", "0004", "0004", "86A0"}},
    {0x02, {"0007", "0007", "0007", "0007", "0007", "0007", "0007", "0007", "0000"}},
    {0x01, {"D000", "D000", "D000", "D000", "D000", "D000", "D000", "D000", "0000"}},
    {0x00, {"03E8", "03E8", "03E8", "03E8", "03E8", "03E8", "03E8", "03E8", "0000"}},
};

// Checked at compile time: row i must hold address 0x38 - i and there must be 57 rows, which lets
// offsetOf's row arithmetic and DefaultNvmWord index the table directly.
constexpr bool rowsFollowAddresses() {
  for (std::size_t i = 0; i < std::size(DefaultWords); ++i) {
    if (DefaultWords[i].address != HighestWord - static_cast<int>(i)) return false;
  }
  return std::size(DefaultWords) == HighestWord + 1;
}
static_assert(rowsFollowAddresses(), "one row per word, 0x38 down to 0x00");

// The column of each SCType 0..8 in DefaultWords.
constexpr std::array<int, 9> ColumnOfType = {0, 1, 2, 3, 8, 4, 5, 6, 7};

// SCType numbers, not table columns; VF is type 4 but column 8.
constexpr int VF = 4, TC = 3, Temp = 7, RTD = 8;

// Offset of word a in a 57-word image.
constexpr std::size_t offsetOf(int a) { return static_cast<std::size_t>(HighestWord - a) * 4; }

// Both helpers assume the full 57-word layout, where word a starts (0x38 - a) * 4 characters in;
// for example, 0x32 starts at 24.
std::string wordOf(const std::string& image, int a) { return image.substr(offsetOf(a), 4); }
void setWord(std::string& image, int a, std::string_view word) { image.replace(offsetOf(a), 4, word); }

}  // namespace

// Reads the type's column through ColumnOfType, so type 4 reads the VF column; dropping "----"
// words is what leaves VF with 47 words instead of 57.
std::string DefaultNvmImage(int t) {
  if (t < 0 || t > 8) return "";
  std::string image;
  for (const DefaultWordRow& row : DefaultWords) {
    const std::string_view word = row.words[static_cast<std::size_t>(ColumnOfType[static_cast<std::size_t>(t)])];
    if (word != NotInImage) image += word;
  }
  return image;
}

// The row index is 0x38 - a, taken as offsetOf(a) / 4; for example, a = 0x32 reads row 6.
std::string DefaultNvmWord(int t, int a) {
  if (t < 0 || t > 8 || a < 0 || a > HighestWord) return "";
  // For VF, addresses 0x38..0x32 and 0x2B..0x29 give "" here, as the column marks them "----".
  const std::string_view word =
      DefaultWords[offsetOf(a) / 4].words[static_cast<std::size_t>(ColumnOfType[static_cast<std::size_t>(t)])];
  return word == NotInImage ? "" : std::string(word);
}

std::string BuildNvmImage(int t, const std::array<std::string, CalWordCount>& calValues) {
  std::string image = DefaultNvmImage(t);
  // VF is returned before any setWord because its shorter image does not match the 57-word
  // offsets; an out-of-range t yields "" from DefaultNvmImage and returns here too.
  if (t == VF || image.empty()) return image;
  for (int a = FirstCalWord; a <= LastCalWord; ++a) {
    // An empty word, which the model keeps where the type lacks that word, fails the hex check, so
    // the table default stays in the image.
    const std::string& word = calValues[static_cast<std::size_t>(a - FirstCalWord)];
    // The model keeps these words as four hex digits; anything else would shift every later word of the image.
    if (text::IsHex(word, 4)) setWord(image, a, text::ToUpper(word));
  }
  // Words the range steps write as copies of the calibrated word.
  if (t == TC || t == Temp) {
    // Read only after the stored words went in, so the copies carry the calibrated values. For TC
    // and Temp, the default gains give slopes to 0x21 and 0x24 but not to the five words copied
    // here, so the model holds no stored word for those five.
    const std::string w21 = wordOf(image, 0x21), w24 = wordOf(image, 0x24);
    for (int a : {0x2E, 0x20, 0x1F}) setWord(image, a, w21);
    for (int a : {0x23, 0x22}) setWord(image, a, w24);
  } else if (t == RTD) {
    // For RTD, the default gains give slopes to 0x1F and 0x25 but not to 0x28, 0x27 or 0x26, so
    // those three take their values from the two calibrated words.
    const std::string w1F = wordOf(image, 0x1F), w25 = wordOf(image, 0x25);
    setWord(image, 0x28, w1F);
    for (int a : {0x27, 0x26}) setWord(image, a, w25);
  }
  return image;
}

}  // namespace tarvix
