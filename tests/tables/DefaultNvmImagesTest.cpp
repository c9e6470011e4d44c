/*
 * Checks the default image for each board type and how BuildNvmImage merges stored words into it.
 * Each image is a hex text of four-character words, with word 0x38 first and word 0 last, so
 * wordAt turns an address into an offset. A Row holds stored words from address 0x19 upward,
 * indexed by address minus 0x19. The tests cover the type range, lookup of single words,
 * replacement of a stored word, the copies some types make, and stored words that are ignored or
 * refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "tables/DefaultNvmImages.h"

namespace tarvix {
namespace {

using Row = std::array<std::string, CalWordCount>;

// Each image as one text, fourteen words a line.
struct ImageCase {
  const char* name;
  int type;
  std::string image;
};
// Types 0 to 8 in order. The VF entry at type 4 is 188 characters (47 words); every other entry is
// 228 characters (57 words).
const ImageCase DefaultImages[] = {
    {"DC", 0,
     "00000000000000010ED60600066090003400009C00003E0040004600"
     "5000BB00ACA9726A7EE075B574007F5D7F5276288948800000000000"
     "00000000000052A700000000000000010503000021D0003600602000"
     "004E20000000004E20004E200000000000000000001000040007D000"
     "03E8"},
    {"AC", 1,
     "00E00000000000010ED60401DA009000800080008000800080008000"
     "80008000C8007F0089008100740082008E008C008D008B006A000000"
     "0000FE0010009A0000000000000000020001000021D1003600800000"
     "004E20000000004E20004E200000000000000000001000040007D000"
     "03E8"},
    {"LC", 2,
     "00000000000000010ED60305FD9D90002702009C00003E0040004600"
     "5000BB00B00060007D00710074009D11699A628862EC750000B12160"
     "E800FE0000087C7900000000000000030303BB1F21D1003600D00000"
     "004E20000000002710004E200000000000000000001000040007D000"
     "03E8"},
    {"TC", 3,
     "00000000000000010EDA0401DA0090008000000080006DE800008000"
     "80008000800080008000800080008000800080008000800073006F10"
     "000000000000800000000000000000310001000021D1003600410000"
     "004E20000000004E20004E200000000000000000001000040007D000"
     "03E8"},
    {"VF", 4,
     "00000000000000000000000000112E050000010055000000012C001E"
     "0000040021500000008100000186A000000000000000000000000001"
     "86A00000000186A0009C40004E200186A00186A00000000000000186"
     "A00186A0000000000000"},
    {"AC2", 5,
     "00E00000000000010ED60401DA009000800080008000800080008000"
     "80008000A7606D307E107480800071007CA07C707DC57DC06A000000"
     "0000FE00FC00800000000000000000120001000021D1003600800000"
     "004E20000000004E20004E200000000000000000001000040007D000"
     "03E8"},
    {"AC3", 6,
     "00E00000000000010ED60401DA009000800080008000800080008000"
     "80008000A7606D307E107480800071007CA07C707DC57DC06A000000"
     "0000FE00FC00800000000000000000220001000021D1003600800000"
     "004E20000000004E20004E200000000000000000001000040007D000"
     "03E8"},
    {"Temp", 7,
     "00000000000000010EDA0401DA0090008000000080006DE800008000"
     "80008000800080008000800080008000800080008000800073006F10"
     "000000000000800000000000000000010001000021D1003600410000"
     "004E20000000004E20004E200000000000000000001000040007D000"
     "03E8"},
    {"RTD", 8,
     "00000000000000010EC0040300000000000000000000000000000000"
     "00000000800080008000800080008000800080008000800080000000"
     "000000000000800000000000000000410001000021D1003600E10000"
     "004E20000000004E20004E200000000000000000001000040007D000"
     "03E8"},
};

// Word a of a 57-word image.
std::string wordAt(const std::string& image, int a) { return image.substr(static_cast<std::size_t>(0x38 - a) * 4, 4); }

TEST(DefaultNvmImages, EveryBoardTypeHasItsImage) {
  for (const ImageCase& c : DefaultImages) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DefaultNvmImage(c.type), c.image);
    // 47 words of four characters give 188; 57 words give 228.
    EXPECT_EQ(DefaultNvmImage(c.type).size(), c.type == 4 ? 188u : 228u);
    // Without stored words the built image is the default one, copies included.
    EXPECT_EQ(BuildNvmImage(c.type, Row{}), c.image);
  }
  // Types below and just past the table give an empty text from both functions.
  for (int t : {-1, 9, 10}) {
    EXPECT_EQ(DefaultNvmImage(t), "");
    EXPECT_EQ(BuildNvmImage(t, Row{}), "");
  }
}

TEST(DefaultNvmImages, DefaultWordIsTheWordAtItsPlaceInTheImage) {
  // Address 0x19 lies at offset (0x38 - 0x19) * 4 = 124 in the DC image, so this is characters 124
  // to 127.
  EXPECT_EQ(DefaultNvmWord(0, 0x19), "52A7");
  EXPECT_EQ(DefaultNvmWord(2, 0x32), "FD9D");
  EXPECT_EQ(DefaultNvmWord(8, 0x15), "0041");
  for (const ImageCase& c : DefaultImages) {
    // VF is skipped because its shorter image does not place addresses where wordAt's formula
    // looks for them.
    if (c.type == 4) continue;
    // Addresses 0 through 0x38 cover all 57 words of each image.
    for (int a = 0; a <= 0x38; ++a) EXPECT_EQ(DefaultNvmWord(c.type, a), wordAt(c.image, a)) << c.name << " " << a;
  }
  EXPECT_EQ(DefaultNvmWord(4, 0x28), "0011");  // VF words by address, not by position in the shorter image
  EXPECT_EQ(DefaultNvmWord(4, 0x32), "");       // not part of the VF image
  // 0x39 is one past the last address and -1 is one before the first; type 9 lies outside the
  // table.
  EXPECT_EQ(DefaultNvmWord(0, 0x39), "");
  EXPECT_EQ(DefaultNvmWord(0, -1), "");
  EXPECT_EQ(DefaultNvmWord(9, 0x19), "");
}

// Row index 0 is address 0x19, which by wordAt's formula sits at offset 124; no other word may
// change.
TEST(BuildNvmImage, StoredWordReplacesItsDefault) {
  Row words;
  words[0] = "1234";  // word 0x19
  std::string expected = DefaultNvmImage(0);
  expected.replace(124, 4, "1234");  // characters 125-128
  EXPECT_EQ(BuildNvmImage(0, words), expected);
}

// Types 3 and 7 spread stored word 0x21 over 0x2E, 0x20 and 0x1F, and word 0x24 over 0x23 and
// 0x22. The neighbours 0x2D and 0x1E keep their defaults, which shows the copies reach no further.
TEST(BuildNvmImage, ThermocoupleCopiesWords21And24) {
  Row words;
  words[0x21 - 0x19] = "1234";
  words[0x24 - 0x19] = "ABCD";
  for (int t : {3, 7}) {
    const std::string image = BuildNvmImage(t, words);
    // ASSERT ends the test at a wrong length, since wordAt's offsets would then point at the wrong
    // words.
    ASSERT_EQ(image.size(), 228u);
    for (int a : {0x2E, 0x21, 0x20, 0x1F}) EXPECT_EQ(wordAt(image, a), "1234") << t << " " << a;
    for (int a : {0x24, 0x23, 0x22}) EXPECT_EQ(wordAt(image, a), "ABCD") << t << " " << a;
    EXPECT_EQ(wordAt(image, 0x2D), "6DE8");
    EXPECT_EQ(wordAt(image, 0x1E), "7300");
  }
}

// Type 8 copies stored word 0x1F into 0x28, and 0x25 into 0x27 and 0x26. The copy wins over a word
// stored for 0x28 itself, so copies must be applied after stored words are placed.
TEST(BuildNvmImage, RtdCopiesWords1FAnd25) {
  Row words;
  words[0x1F - 0x19] = "1111";
  words[0x25 - 0x19] = "2222";
  words[0x28 - 0x19] = "3333";  // overwritten by the copy of 0x1F
  const std::string image = BuildNvmImage(8, words);
  EXPECT_EQ(wordAt(image, 0x28), "1111");
  EXPECT_EQ(wordAt(image, 0x1F), "1111");
  for (int a : {0x27, 0x26, 0x25}) EXPECT_EQ(wordAt(image, a), "2222") << a;
  // 0x29 and 0x24 bound the copied ranges and keep their defaults.
  EXPECT_EQ(wordAt(image, 0x29), "0000");
  EXPECT_EQ(wordAt(image, 0x24), "8000");
}

// Even words that are valid hex leave the VF image at its default.
TEST(BuildNvmImage, VfIgnoresStoredValues) {
  Row words;
  words.fill("FFFF");
  EXPECT_EQ(BuildNvmImage(4, words), DefaultNvmImage(4));
}

// A word of any other form keeps the default: a longer or shorter one would shift every later word.
TEST(BuildNvmImage, MalformedStoredWordKeepsTheDefault) {
  // Three or five characters, a non-hex digit, a blank or a sign each break the four-hex-digit
  // form.
  for (const char* bad : {"123", "12345", "12G4", " 123", "-001"}) {
    Row words;
    words[0] = bad;
    EXPECT_EQ(BuildNvmImage(0, words), DefaultNvmImage(0)) << bad;
  }
  // Lower-case hex is accepted and placed in upper case.
  Row lower;
  lower[0] = "abcd";
  EXPECT_EQ(wordAt(BuildNvmImage(0, lower), 0x19), "ABCD");
}

}  // namespace
}  // namespace tarvix
