/*
 * Tests VerifyFile, a file of 27 six-byte records (162 bytes) with no header, separator or line
 * end. Each fixture test gets its own fresh folder under the temp directory, removed afterward,
 * and reads or writes whole files as raw bytes through the helpers. The tests check that
 * RecordText right-aligns readings, gives the record ranges RecordsOfTab hands each board tab, and
 * sorts files with Examine into Missing, Verification, Other and Unusable. They also check that
 * writes touch only their own records, that short files grow with blanks, and that folders, pipes,
 * absent folders, protected files and malformed arguments fail without anything being created or
 * replaced.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "memtools/VerifyFile.h"

namespace tarvix {
namespace {

class VerifyFileTest : public ::testing::Test {
 protected:
  std::filesystem::path folder;

  void SetUp() override {
    std::random_device rd;
    // A random number in the folder name keeps each test's files apart from other runs in the same
    // temp directory.
    folder = std::filesystem::temp_directory_path() / ("tarvix-verify-file-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    // The error_code overload keeps TearDown from throwing if removal fails, for example on files
    // left write-protected.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path path(const char* name) { return folder / name; }
  static std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write(const std::filesystem::path& p, const std::string& bytes) {
    // Truncation means the file holds exactly these bytes afterward, whatever it held before.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
};

TEST(VerifyRecordText, ReadingsStandRightAlignedInSixCharacters) {
  struct Case {
    const char* reading;
    const char* record;
  };
  const Case cases[] = {
      {"+80000", "+80000"},  {"-79993", "-79993"}, {"12345", " 12345"}, {"+0", "    +0"},
      {"", "      "},        // no reading
      {"-123456", "******"},  // seven characters: never cut to a wrong number
      {"+1234567", "******"},
  };
  // Streaming the reading names the failing case in the message.
  for (const Case& c : cases) EXPECT_EQ(VerifyFile::RecordText(c.reading), c.record) << c.reading;
}

TEST(VerifyRecordSets, EachBoardHasItsRecords) {
  const auto dc = VerifyFile::RecordsOfTab(0);
  const auto ac = VerifyFile::RecordsOfTab(1);
  const auto lc = VerifyFile::RecordsOfTab(2);
  // DC uses records 1..18 in pairs, so one range holds two records. AC uses 19..27 with one record
  // per range. Tab 2 reuses records 1..10 in pairs.
  EXPECT_EQ((std::tuple{dc.first, dc.last, dc.twoPerRange}), (std::tuple{1, 18, true}));
  EXPECT_EQ((std::tuple{ac.first, ac.last, ac.twoPerRange}), (std::tuple{19, 27, false}));
  EXPECT_EQ((std::tuple{lc.first, lc.last, lc.twoPerRange}), (std::tuple{1, 10, true}));
}

// 27 records of six bytes, no header, separator or line end; a write touches the bytes of its records only.
TEST_F(VerifyFileTest, RecordsAreSixBytesEachAtTheirPlace) {
  const VerifyFile file(path("unit.vfy"));
  EXPECT_EQ(file.Examine(), VerifyFile::State::Missing);
  ASSERT_TRUE(file.WriteBlank());
  // 27 records of 6 blanks make 162 spaces.
  EXPECT_EQ(contents(file.Path()), std::string(162, ' '));
  EXPECT_EQ(file.Examine(), VerifyFile::State::Verification);

  // Twelve characters starting at record 1 fill records 1 and 2, at byte offsets 0 and 6.
  ASSERT_TRUE(file.WriteRecords(1, "+80000-80000"));
  ASSERT_TRUE(file.WriteRecords(27, " 19999"));
  std::string expected(162, ' ');
  expected.replace(0, 12, "+80000-80000");
  // Record 27 starts at byte (27 − 1) × 6 = 156.
  expected.replace(156, 6, " 19999");
  EXPECT_EQ(contents(file.Path()), expected);

  // The range is inclusive. Record 3 was never written, so it reads as six blanks.
  const auto records = file.ReadRecords(1, 3);
  ASSERT_TRUE(records);
  EXPECT_EQ(*records, (std::vector<std::string>{"+80000", "-80000", "      "}));
  EXPECT_EQ(*file.ReadRecords(27, 27), std::vector<std::string>{" 19999"});
  ASSERT_TRUE(file.WriteRecords(2, "-80001"));
  EXPECT_EQ(*file.ReadRecords(1, 3), (std::vector<std::string>{"+80000", "-80001", "      "}));

  // Blanking again forgets them.
  ASSERT_TRUE(file.WriteBlank());
  EXPECT_EQ(contents(file.Path()), std::string(162, ' '));
}

TEST_F(VerifyFileTest, AShorterFileReadsBlankPastItsEndAndGrowsWithBlanksOnWrite) {
  const VerifyFile file(path("short.txt"));
  write(file.Path(), "abcdefghij");
  EXPECT_EQ(file.Examine(), VerifyFile::State::Other);
  // Of the 10 bytes, record 2 (bytes 6..11) has only "ghij" and is padded with blanks. Record 3
  // lies wholly past the end and reads blank.
  EXPECT_EQ(*file.ReadRecords(1, 3), (std::vector<std::string>{"abcdef", "ghij  ", "      "}));

  ASSERT_TRUE(file.WriteRecords(5, "+00001"));
  // Record 5 starts at byte 24, so bytes 10..23 (14 of them) are filled with blanks first.
  EXPECT_EQ(contents(file.Path()), "abcdefghij" + std::string(14, ' ') + "+00001");
  EXPECT_EQ(*file.ReadRecords(1, 5), (std::vector<std::string>{"abcdef", "ghij  ", "      ", "      ", "+00001"}));
}

TEST_F(VerifyFileTest, WhatIsNotAVerificationFileIsToldApart) {
  write(path("empty"), "");
  // Only the size decides: 200 bytes or 0 bytes is Other, while exactly 162 bytes is Verification
  // whatever the bytes hold.
  write(path("long"), std::string(200, 'x'));
  write(path("exact"), std::string(162, 'x'));
  write(path("protected"), std::string(162, 'x'));
  // Only read permission is left, so the file exists but cannot be written.
  std::filesystem::permissions(path("protected"), std::filesystem::perms::owner_read);
  std::filesystem::create_directory(path("folder"));
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(VerifyFile(path("empty")).Examine(), VerifyFile::State::Other);
  EXPECT_EQ(VerifyFile(path("long")).Examine(), VerifyFile::State::Other);
  EXPECT_EQ(VerifyFile(path("exact")).Examine(), VerifyFile::State::Verification);
  EXPECT_EQ(VerifyFile(path("protected")).Examine(), VerifyFile::State::Unusable);  // for root too
  EXPECT_EQ(VerifyFile(path("folder")).Examine(), VerifyFile::State::Unusable);
  EXPECT_EQ(VerifyFile(path("pipe")).Examine(), VerifyFile::State::Unusable);
  // A device file is Unusable even though it can be opened.
  EXPECT_EQ(VerifyFile("/dev/null").Examine(), VerifyFile::State::Unusable);
  EXPECT_EQ(VerifyFile(path("none")).Examine(), VerifyFile::State::Missing);
}

// A folder, a named pipe without a reader or writer, or a file in a folder that is not there, stores nothing and
// reads nothing, and never makes the page wait; nothing is created or replaced. A write-protected file is read only.
TEST_F(VerifyFileTest, WhatCannotBeWrittenSaysSo) {
  std::filesystem::create_directory(path("folder"));
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  for (const char* name : {"folder", "pipe"}) {
    SCOPED_TRACE(name);
    const VerifyFile special(path(name));
    EXPECT_FALSE(special.WriteBlank());
    EXPECT_FALSE(special.WriteRecords(1, "+80000"));
    // A failed read yields an empty result, not blank records.
    EXPECT_FALSE(special.ReadRecords(1, 18));
  }
  EXPECT_TRUE(std::filesystem::is_directory(path("folder")));
  EXPECT_TRUE(std::filesystem::is_fifo(path("pipe")));

  const VerifyFile nowhere(path("missing") / "unit.vfy");
  EXPECT_FALSE(nowhere.WriteBlank());
  EXPECT_FALSE(nowhere.WriteRecords(1, "+80000"));
  EXPECT_FALSE(nowhere.ReadRecords(1, 18));
  // The missing parent folder is not created.
  EXPECT_FALSE(std::filesystem::exists(path("missing")));

  // Write protection holds for root too.
  const VerifyFile protectedFile(path("protected"));
  write(protectedFile.Path(), "+11111-22222");
  std::filesystem::permissions(protectedFile.Path(), std::filesystem::perms::owner_read);
  EXPECT_FALSE(protectedFile.WriteBlank());
  EXPECT_FALSE(protectedFile.WriteRecords(1, "+80000"));
  EXPECT_EQ(contents(protectedFile.Path()), "+11111-22222");

  // A record outside 1..27, or a text that is not six characters for each record, is never written.
  const VerifyFile file(path("unit.vfy"));
  ASSERT_TRUE(file.WriteBlank());
  EXPECT_FALSE(file.WriteRecords(0, "+80000"));
  EXPECT_FALSE(file.WriteRecords(28, "+80000"));
  // Two records starting at 27 would reach record 28, which is past the last record.
  EXPECT_FALSE(file.WriteRecords(27, "+80000-80000"));
  // Seven characters are not a whole number of six-character records.
  EXPECT_FALSE(file.WriteRecords(1, "+800000"));
  EXPECT_FALSE(file.WriteRecords(1, ""));
  EXPECT_EQ(contents(file.Path()), std::string(162, ' '));
}

}  // namespace
}  // namespace tarvix
