/*
 * Tests IniStore against files in a TestPlatform folder. It checks how a file is parsed into
 * sections and keys, how it is written back with CRLF lines and quoting, the limits of 16 sections
 * and 512 keys and the message boxes they raise, and when saving writes at all. savedStore forces
 * IniWriteEnabled and IniDirty so that SaveIniFile always writes, then reads Tarvix.ini back;
 * loadedAndSaved therefore shows what a load kept, in saved form. Message boxes are collected in
 * platform.MessageBoxes, which tests inspect for the reports they expect.
 */
#include "tables/IniStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TestPlatform.h"

namespace tarvix {
namespace {

class IniStoreTest : public ::testing::Test {
 protected:
  // Binary mode keeps CR and LF bytes exactly as given, so each case controls its own line ends.
  void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(platform.Directory / name, std::ios::binary) << content;
  }
  // Reads the whole file byte for byte, again without line-end translation.
  std::string readFile(const std::string& name = "Tarvix.ini") {
    std::ifstream in(platform.Directory / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The whole store as it would be saved.
  std::string savedStore() {
    // With both flags set, the save cannot be skipped for being disabled or for having nothing
    // changed.
    store.IniWriteEnabled = true;
    store.IniDirty = true;
    store.SaveIniFile();
    return readFile();
  }
  std::string loadedAndSaved(const std::string& content) {
    writeFile("Tarvix.ini", content);
    store.LoadIniFile();
    return savedStore();
  }

  // Members are initialized in declaration order, so platform must be declared before store, whose
  // initializer uses it.
  testing::TestPlatform platform;
  IniStore store{platform, platform.Directory};
};

TEST_F(IniStoreTest, FileIsReadItemByItem) {
  // Each case pairs a file with its saved form after a load. Lines are saved with CRLF and blanks
  // around names and values are dropped. One unquoted line can hold several items split at commas.
  // Items too short, or without a key or value, are dropped. A quoted line keeps its commas and an
  // empty value. A line holding a control character is dropped whole.
  const struct {
    const char* name;
    std::string in;
    std::string stored;
  } cases[] = {
      {"saved form", "[Comms]\r\nCALPort=2\r\nDPMPort=1\r\n", "[Comms]\r\nCALPort=2\r\nDPMPort=1\r\n"},
      {"lf line ends", "[a]\nk=v\n", "[a]\r\nk=v\r\n"},
      {"brackets alone are too short", "[a]\r\n[]\r\nk=v\r\n", "[a]\r\nk=v\r\n"},
      {"blank header hides keys until next", "[a]\r\nk=1\r\n[ ]\r\nx=2\r\n[b]\r\ny=3\r\n", "[a]\r\nk=1\r\n[b]\r\ny=3\r\n"},
      {"header name trimmed", "[  Comms  ]   \r\nk=v\r\n", "[Comms]\r\nk=v\r\n"},
      {"blanks around equals", "[a]\r\n  key  =  some value  \r\n", "[a]\r\nkey=some value\r\n"},
      {"first equals splits", "[a]\r\nk==v=w\r\n", "[a]\r\nk==v=w\r\n"},
      {"leading equals skipped", "[a]\r\n=value\r\nk=v\r\n", "[a]\r\nk=v\r\n"},
      {"empty value skipped", "[a]\r\nk=    \r\nj=v\r\n", "[a]\r\nj=v\r\n"},
      {"no equals skipped", "[a]\r\njust text\r\nk=v\r\n", "[a]\r\nk=v\r\n"},
      {"short items skipped", "[a]\r\nk=\r\nab\r\nj=1\r\n", "[a]\r\nj=1\r\n"},
      {"keys before a section skipped", "k=v\r\n[a]\r\nj=w\r\n", "[a]\r\nj=w\r\n"},
      {"comma gives two keys", "[a]\r\nk=1,j=2\r\n", "[a]\r\nk=1\r\nj=2\r\n"},
      {"value cut at comma", "[a]\r\nk=1,5\r\n", "[a]\r\nk=1\r\n"},
      {"repeated header merges", "[a]\r\nk=1\r\n[b]\r\nx=1\r\n[a]\r\nj=2\r\n", "[a]\r\nk=1\r\nj=2\r\n[b]\r\nx=1\r\n"},
      {"repeated key keeps last value", "[a]\r\nk=1\r\nk=2\r\n", "[a]\r\nk=2\r\n"},
      {"case makes names differ", "[a]\r\nk=1\r\n[A]\r\nK=2\r\n", "[a]\r\nk=1\r\n[A]\r\nK=2\r\n"},
      {"truncated last line", "[a]\r\nk=1\r\nj=2", "[a]\r\nk=1\r\nj=2\r\n"},
      {"quoted empty value kept", "[a]\r\n\"key=\"\r\nj=\r\n", "[a]\r\n\"key=\"\r\n"},
      {"value with a comma saved quoted", "[a]\r\n\"k=1,5\"\r\n", "[a]\r\n\"k=1,5\"\r\n"},
      {"quoted line trimmed", "[a]\r\n\"DC = kpz9.dpm\"\r\n\"k=  \"\r\n", "[a]\r\nDC=kpz9.dpm\r\n\"k=\"\r\n"},
      {"inner double quote stays bare", "[a]\r\nDC=my\"file.dpm\r\n", "[a]\r\nDC=my\"file.dpm\r\n"},
      {"byte-order mark skipped", "\xEF\xBB\xBF[a]\r\nk=v\r\n", "[a]\r\nk=v\r\n"},
      {"control character refused", "[a]\r\nk=x\ty\r\nj=2\r\n", "[a]\r\nj=2\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(loadedAndSaved(c.in), c.stored) << c.name;
    // Dropped lines are dropped silently; no case raises a message box.
    EXPECT_TRUE(platform.MessageBoxes.empty()) << c.name;
  }
}

// Keys and values that only a hand-edited or older file brings in: each is saved so that the next start reads back
// the same key with the same value, and so that the older program, which knows no doubled double quote, reads it the
// same wherever any line could be read so. The file carries no blanks round a key or a value: those are dropped.
TEST_F(IniStoreTest, EveryKeyAndValueReadsBackAsSaved) {
  // Each case stores one key through SetIniValue, saves, and loads it into a fresh store. line is
  // the exact saved line; readKey and readValue are what the load returns where blanks were
  // trimmed.
  const struct {
    const char* name;
    std::string key;
    std::string value;
    std::string line;  // as saved
    const char* readKey = nullptr;  // where not the key itself
    const char* readValue = nullptr;
  } cases[] = {
      {"comma in the key", "a,b", "1", "\"a,b=1\""},
      {"comma in the value", "c", "1,5", "\"c=1,5\""},
      {"double quote in the key", "k\"x", "2", "k\"x=2"},
      {"key starting with a double quote", "\"q", "3", "\"\"\"q=3\""},
      {"double quotes in the value", "d", "say \"hi\"", "d=say \"hi\""},
      {"double quote, no comma", "DC", "my\"file.dpm", "DC=my\"file.dpm"},
      {"value starting with a double quote", "v", "\"x", "v=\"x"},
      {"double quote and comma", "e", "a\",b", "\"e=a\"\",b\""},
      {"value of two double quotes", "f", "\"\"", "f=\"\""},
      {"one-character key, empty value", "i", "", "\"i=\""},
      {"bare line", "plain", "v", "plain=v"},
      {"leading blanks", "g", "  v", "g=  v", nullptr, "v"},
      {"trailing blanks", "h", "v  ", "h=v  ", nullptr, "v"},
      {"blanks around the key", " key ", "4", " key =4", "key", nullptr},
      {"blank value", "j", " ", "\"j= \"", nullptr, ""},
  };
  // The cases show that a line is quoted when it holds a comma, when the key starts with a double
  // quote, or when the value is empty or blank. Inside a quoted line a double quote is doubled,
  // while bare lines keep it single.
  for (const auto& c : cases) ASSERT_TRUE(store.SetIniValue("s", c.key, c.value)) << c.name;
  const std::string saved = savedStore();
  // A second store on the same folder sees only what was saved.
  IniStore next{platform, platform.Directory};
  next.LoadIniFile();
  // A matching count shows no case was lost or merged on reload, even though " key " comes back as
  // "key".
  ASSERT_EQ(next.GetIniKeyCount("s"), static_cast<int>(std::size(cases))) << saved;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // CRLF on both sides demands the whole line, not part of a longer one.
    EXPECT_NE(saved.find("\r\n" + c.line + "\r\n"), std::string::npos) << c.name << "\n" << saved;
    const std::string key = c.readKey ? c.readKey : c.key;
    // Keys come back in the order they were set, so index i names case i.
    EXPECT_EQ(next.GetIniKeyName("s", static_cast<int>(i)), key) << c.name;
    EXPECT_EQ(next.GetIniValue("s", key), c.readValue ? c.readValue : c.value) << c.name;
  }
}

// A load replaces the contents with the file's and clears IniDirty, even if it was set before.
TEST_F(IniStoreTest, FreshlyLoadedStoreCountsAsSaved) {
  writeFile("Tarvix.ini", "[a]\r\nk=1\r\n");
  store.IniDirty = true;
  store.LoadIniFile();
  EXPECT_FALSE(store.IniDirty);
  EXPECT_EQ(store.GetIniValue("a", "k"), "1");
}

// A missing file empties the store, dropping the section set earlier, without a message and
// without marking anything unsaved.
TEST_F(IniStoreTest, MissingFileGivesEmptyStoreSilently) {
  store.SetIniValue("old", "k", "v");
  store.LoadIniFile();
  EXPECT_EQ(store.FindIniSection("old"), -1);
  EXPECT_FALSE(store.IniDirty);
  EXPECT_TRUE(platform.MessageBoxes.empty());
}

// SetIniValue returns true and sets IniDirty only when the stored value changes. Lookups are
// case-sensitive, and unknown names give an empty text.
TEST_F(IniStoreTest, StoringReportsChangeAndMarksUnsaved) {
  EXPECT_TRUE(store.SetIniValue("a", "k", "1"));
  EXPECT_TRUE(store.IniDirty);
  store.IniDirty = false;
  EXPECT_FALSE(store.SetIniValue("a", "k", "1"));
  EXPECT_FALSE(store.IniDirty);
  EXPECT_TRUE(store.SetIniValue("a", "k", "2"));
  EXPECT_TRUE(store.IniDirty);
  EXPECT_EQ(store.GetIniValue("a", "k"), "2");
  EXPECT_EQ(store.GetIniValue("a", "K"), "");
  EXPECT_EQ(store.GetIniValue("none", "k"), "");
}

TEST_F(IniStoreTest, KeysOfASectionStayInOneBlock) {
  store.SetIniValue("a", "k1", "1");
  store.SetIniValue("b", "x1", "1");
  store.SetIniValue("a", "k2", "2");  // goes between a's block and b's
  // FindIniKey returns a position among all entries of the store, so inserting k2 moves x1 from 1
  // to 2. FindIniSection counts sections in order.
  EXPECT_EQ(store.FindIniKey("a", "k1"), 0);
  EXPECT_EQ(store.FindIniKey("a", "k2"), 1);
  EXPECT_EQ(store.FindIniKey("b", "x1"), 2);
  EXPECT_EQ(store.FindIniKey("b", "k1"), -1);
  EXPECT_EQ(store.FindIniSection("b"), 1);
  EXPECT_EQ(store.GetIniKeyCount("a"), 2);
  EXPECT_EQ(store.GetIniKeyCount("none"), 0);
  EXPECT_EQ(store.GetIniKeyName("a", 1), "k2");
  // A negative index, one past the end, or an unknown section gives an empty name.
  EXPECT_EQ(store.GetIniKeyName("a", 2), "");
  EXPECT_EQ(store.GetIniKeyName("a", -1), "");
  EXPECT_EQ(store.GetIniKeyName("none", 0), "");
  EXPECT_EQ(savedStore(), "[a]\r\nk1=1\r\nk2=2\r\n[b]\r\nx1=1\r\n");
}

TEST_F(IniStoreTest, RewrittenSectionMovesToTheEnd) {
  store.SetIniValue("a", "k", "1");
  store.SetIniValue("b", "x", "1");
  store.SetIniValue("c", "y", "1");
  store.IniDirty = false;
  // Deleting removes all of a's entries and marks the store unsaved. Later entries move up, so b's
  // key becomes entry 0, and setting a again appends a new block at the end.
  store.DeleteIniSection("a");
  EXPECT_TRUE(store.IniDirty);
  EXPECT_EQ(store.FindIniKey("b", "x"), 0);
  store.SetIniValue("a", "k", "1");
  EXPECT_EQ(savedStore(), "[b]\r\nx=1\r\n[c]\r\ny=1\r\n[a]\r\nk=1\r\n");

  store.IniDirty = false;
  // Deleting an absent section changes nothing and leaves IniDirty false.
  store.DeleteIniSection("none");
  EXPECT_FALSE(store.IniDirty);
}

TEST_F(IniStoreTest, NothingIsWrittenWhileWritingIsDisabledOrNothingChanged) {
  store.SetIniValue("a", "k", "1");
  // With IniWriteEnabled false nothing is written, and IniDirty stays set for a later save.
  store.SaveIniFile();
  EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
  EXPECT_TRUE(store.IniDirty);

  store.IniWriteEnabled = true;
  store.SaveIniFile();
  EXPECT_EQ(readFile(), "[a]\r\nk=1\r\n");
  EXPECT_FALSE(store.IniDirty);

  writeFile("Tarvix.ini", "changed on disk");
  // IniDirty is now false, so this save skips writing and the text changed on disk survives.
  store.SaveIniFile();
  EXPECT_EQ(readFile(), "changed on disk");
}

TEST_F(IniStoreTest, ControlCharactersNeverReachTheFile) {
  // A CR LF in the value would put a [Comms] header on its own line if written as is. Refused
  // input returns false and stores nothing.
  EXPECT_FALSE(store.SetIniValue("a", "k", "v\r\n[Comms]\r\nCALPort=0"));
  EXPECT_FALSE(store.SetIniValue("a\n", "k", "v"));
  EXPECT_FALSE(store.SetIniValue("a", "k\x7F", "v"));
  EXPECT_FALSE(store.IniDirty);
  EXPECT_EQ(store.FindIniSection("a"), -1);
}

TEST_F(IniStoreTest, KeyCapacityIsCheckedBeforeSectionCapacity) {
  for (int i = 0; i < IniStore::MaxKeys; ++i) ASSERT_TRUE(store.SetIniValue("a", 'k' + std::to_string(i), "1"));
  EXPECT_TRUE(store.SetIniValue("a", "k0", "2")) << "changing a value needs no new entry";
  EXPECT_FALSE(store.SetIniValue("a", "new", "1"));
  // Section b would be new too, yet the message names keys: the key limit is tested first, and b
  // is not created.
  EXPECT_FALSE(store.SetIniValue("b", "new", "1"));
  // Outside a load, each refusal raises its own Critical OK box.
  ASSERT_EQ(platform.MessageBoxes.size(), 2u);
  for (const auto& box : platform.MessageBoxes) {
    EXPECT_EQ(box.Text, "Too many INI Keys");
    EXPECT_EQ(box.Title, "Tarvix.ini Problem");
    EXPECT_EQ(box.Icon, MsgBoxIcon::Critical);
    EXPECT_EQ(box.Buttons, MsgBoxButtons::OK);
  }
  EXPECT_EQ(store.FindIniSection("b"), -1);
}

TEST_F(IniStoreTest, SeventeenthSectionIsRefusedAndKeysStillFillUp) {
  for (int s = 0; s < IniStore::MaxSections; ++s) ASSERT_TRUE(store.SetIniValue('s' + std::to_string(s), "k", "1"));
  // s0 to s15 fill all sections, so s16 is the seventeenth.
  EXPECT_FALSE(store.SetIniValue("s16", "k", "1"));
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Text, "Too many INI Sections");
  EXPECT_EQ(platform.MessageBoxes[0].Title, "Tarvix.ini Problem");
  EXPECT_EQ(store.FindIniSection("s16"), -1);
  // 16 keys are in use, so k16 to k511 add 496 more in s3, reaching the limit in all. The key
  // limit counts the whole store, not one section.
  for (int i = IniStore::MaxSections; i < IniStore::MaxKeys; ++i)
    ASSERT_TRUE(store.SetIniValue("s3", 'k' + std::to_string(i), "1")) << i;
  EXPECT_FALSE(store.SetIniValue("s3", "one more", "1"));
  EXPECT_EQ(platform.MessageBoxes.back().Text, "Too many INI Keys");
}

// A file far over capacity must not bury the operator in one message per refused key.
TEST_F(IniStoreTest, OverfullFileShowsEachCapacityMessageOnceAndKeepsWhatFits) {
  std::string content;
  // 20 sections of 40 keys each make 800 keys, over both limits.
  for (int s = 0; s < 20; ++s) {
    content += "[s" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 40; ++k) content += 'k' + std::to_string(k) + "=" + std::to_string(s) + "\r\n";
  }
  writeFile("Tarvix.ini", content);
  store.LoadIniFile();
  // During a load, refusals are gathered into one box per kind. Keys run out first, so s12 keeps
  // 32 of its 40 keys and s13 onward are refused as keys, never as sections.
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Text.rfind("Too many INI Keys\r\nNot kept: [s12] 8 keys, [s13] 40 keys, ", 0), 0u);
  EXPECT_EQ(store.GetIniKeyCount("s12"), 32);  // 12 sections of 40, then 32 of the 13th fill the 512
  EXPECT_EQ(store.GetIniValue("s12", "k31"), "12");
  EXPECT_EQ(store.FindIniSection("s13"), -1);
  // Keys left out by a load do not mark the store unsaved.
  EXPECT_FALSE(store.IniDirty);

  std::string sections;
  for (int s = 0; s < 20; ++s) sections += "[s" + std::to_string(s) + "]\r\nk=1\r\n";
  writeFile("Tarvix.ini", sections);
  platform.MessageBoxes.clear();
  store.LoadIniFile();
  // With one key each, 16 sections fit, and s16 to s19 are listed with the singular "key".
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Text,
            "Too many INI Sections\r\nNot kept: [s16] 1 key, [s17] 1 key, [s18] 1 key, [s19] 1 key");
  EXPECT_EQ(store.FindIniSection("s15"), 15);

  // Outside a load every refusal is reported again.
  store.SetIniValue("t", "k", "1");
  // "t" would be a seventeenth section, so this call is refused and adds a second box.
  EXPECT_EQ(platform.MessageBoxes.size(), 2u);
}

TEST_F(IniStoreTest, GarbageAndFilesUpToTheSizeCapLoadWithoutHarm) {
  std::string garbage;
  // 200000 pseudo-random bytes, any value from 0 to 255. The valid section after them must still
  // load.
  for (int i = 0; i < 200000; ++i) garbage += static_cast<char>((i * 7919 + i / 13) % 256);
  writeFile("Tarvix.ini", garbage + "\r\n[ok]\r\nk=v\r\n");
  store.LoadIniFile();
  EXPECT_EQ(store.GetIniValue("ok", "k"), "v");

  const std::string head = "[big]\r\n";
  const std::string tail = "\r\nk=v\r\n";
  // head, filler and tail add to exactly 1048576 bytes, which still loads. The filler line has no
  // equals sign and is dropped silently.
  writeFile("Tarvix.ini", head + std::string(1024 * 1024 - head.size() - tail.size(), 'x') + tail);
  store.LoadIniFile();
  EXPECT_EQ(store.GetIniKeyCount("big"), 1);
  EXPECT_EQ(store.GetIniValue("big", "k"), "v");
  EXPECT_TRUE(platform.MessageBoxes.empty());

  // One byte over 1 MiB rejects the whole file with one message, and none of it is loaded.
  writeFile("Tarvix.ini", head + std::string(1024 * 1024 + 1 - head.size() - tail.size(), 'x') + tail);
  store.LoadIniFile();
  EXPECT_EQ(store.FindIniSection("big"), -1);
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_NE(platform.MessageBoxes[0].Text.find("Tarvix.ini could not be read: it is larger than 1 MiB"),
            std::string::npos);
}

TEST_F(IniStoreTest, FailedSaveKeepsTheOldFileAndTheStoreUnsaved) {
  writeFile("Tarvix.ini", "[a]\r\nk=old\r\n");
  store.LoadIniFile();
  store.IniWriteEnabled = true;
  store.SetIniValue("a", "k", "new");
  // A folder where the temporary file belongs makes the write fail.
  std::filesystem::create_directory(platform.Directory / "Tarvix.ini.tmp");
  store.SaveIniFile();
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Title, "Tarvix.ini Problem");
  EXPECT_EQ(platform.MessageBoxes[0].Icon, MsgBoxIcon::Critical);
  EXPECT_NE(platform.MessageBoxes[0].Text.find("could not be saved to Tarvix.ini"), std::string::npos);
  // The failed save leaves the store unsaved and the old file untouched, since the new content was
  // bound for Tarvix.ini.tmp first.
  EXPECT_TRUE(store.IniDirty);
  EXPECT_EQ(readFile(), "[a]\r\nk=old\r\n");

  std::filesystem::remove(platform.Directory / "Tarvix.ini.tmp");
  // With the blocking folder gone, the pending change saves, the temporary file no longer exists,
  // and no new message appears.
  store.SaveIniFile();
  EXPECT_EQ(readFile(), "[a]\r\nk=new\r\n");
  EXPECT_FALSE(store.IniDirty);
  EXPECT_FALSE(std::filesystem::exists(platform.Directory / "Tarvix.ini.tmp"));
  EXPECT_EQ(platform.MessageBoxes.size(), 1u);
}

TEST_F(IniStoreTest, SaveIntoAMissingFolderFailsWithOneMessage) {
  // The store's folder does not exist, so the save fails with one message and the change stays
  // unsaved.
  IniStore elsewhere(platform, platform.Directory / "gone");
  elsewhere.IniWriteEnabled = true;
  elsewhere.SetIniValue("a", "k", "1");
  elsewhere.SaveIniFile();
  EXPECT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_TRUE(elsewhere.IniDirty);
}

}  // namespace
}  // namespace tarvix
