#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/DecimalCommaLocale.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/tables/FirstStartSections.h"
#include "tests/tables/TablesTestSupport.h"

namespace tarvix {
namespace {

namespace fs = std::filesystem;

// Settings files the way a bench breaks them: folders and pipes in their place, read-only folders and files,
// links, files saved by an editor, files too full to keep.
class SettingsFileFaultsTest : public testing::TablesFixture {
 protected:
  std::string onlyBox() {
    EXPECT_EQ(platform.MessageBoxes.size(), 1u);
    return platform.MessageBoxes.empty() ? std::string() : platform.MessageBoxes[0].Text;
  }
  fs::perms permsOf(const fs::path& path) { return fs::status(path).permissions(); }

  void asOrdinaryUser(fs::perms folder, const std::function<void()>& check) {
    testing::AsOrdinaryUser(platform.Directory, folder, check);
  }
};

TEST_F(SettingsFileFaultsTest, ASettingsFileThatIsNoRegularFileGivesOneMessageAndTheDefaults) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  } cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }, "not a regular file"},
  };
  for (const auto& c : cases) {
    const fs::path ini = platform.Directory / "Tarvix.ini";
    fs::remove_all(ini);
    platform.MessageBoxes.clear();
    c.make(ini);
    Tables& t = start();
    EXPECT_EQ(onlyBox(), std::string("The settings file Tarvix.ini could not be read: ") + c.reason +
                             ".\r\nThe program runs on the default settings and does not save over that file.")
        << c.name;
    EXPECT_EQ(t.Comms.CalPort, 2) << c.name;
    EXPECT_EQ(t.Settings.SFNames[0], "kpz1.dpm") << c.name;
    EXPECT_TRUE(t.Ini.IniDirty) << c.name << ": the defaults are not saved";
    t.Settings.SaveComms();
    EXPECT_EQ(platform.MessageBoxes.size(), 1u) << c.name << ": no save is tried over it";
    EXPECT_FALSE(fs::is_regular_file(ini)) << c.name;
  }
}

TEST_F(SettingsFileFaultsTest, AnUnreadableSettingsFileIsNeverReplacedByTheDefaults) {
  const std::string learned = "[Comms]\r\nCALPort=1\r\nDPMPort=2\r\nSwitch=0\r\n[Gains]\r\nDC.19=3.5\r\n";
  writeFile("Tarvix.ini", learned);
  fs::permissions(platform.Directory / "Tarvix.ini", fs::perms::none);
  asOrdinaryUser(fs::perms::all, [&] {
    Tables& t = start();
    EXPECT_NE(onlyBox().find("Tarvix.ini could not be read: Permission denied"), std::string::npos);
    EXPECT_EQ(t.Comms.CalPort, 2);
  });
  fs::permissions(platform.Directory / "Tarvix.ini", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readFile(), learned);
}

// A file of a size no settings reach (one of 1 GB held the window back a minute and took 2 GB of memory) is refused
// unread, and Quit's saves leave it alone.
TEST_F(SettingsFileFaultsTest, AFileFarTooLargeForSettingsIsRefusedAndLeftAlone) {
  const std::string learned = "[Comms]\r\nCALPort=1\r\nDPMPort=2\r\nSwitch=0\r\n";
  writeFile("Tarvix.ini", learned);
  const std::uintmax_t size = std::uintmax_t{64} << 20;
  fs::resize_file(platform.Directory / "Tarvix.ini", size);  // sparse: no disk is used
  Tables& t = start();
  EXPECT_EQ(onlyBox(), "The settings file Tarvix.ini could not be read: it is larger than 1 MiB, far more than any "
                       "settings take.\r\nThe program runs on the default settings and does not save over that file.");
  EXPECT_EQ(t.Comms.CalPort, 2);
  EXPECT_EQ(t.Settings.SFNames[0], "kpz1.dpm");
  {
    const IniStore::SaveAction quit(t.Ini);
    t.CalibWords.SaveGains();
    t.CalibWords.SaveCalibValues();
  }
  EXPECT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(fs::file_size(platform.Directory / "Tarvix.ini"), size);
  std::ifstream in(platform.Directory / "Tarvix.ini", std::ios::binary);
  std::string head(learned.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_EQ(head, learned);
}

// An empty file where settings were saved (a save killed halfway used to leave one) means every learned value is
// gone: the operator is told once, and the defaults are saved in its place.
TEST_F(SettingsFileFaultsTest, AnEmptySettingsFileIsSaidOnce) {
  for (const char* content : {"", "\r\n  \r\n"}) {
    writeFile("Tarvix.ini", content);
    platform.MessageBoxes.clear();
    Tables& t = start();
    EXPECT_EQ(onlyBox(), "The settings file Tarvix.ini is empty.\r\nThe program runs on the default settings.");
    EXPECT_EQ(t.Comms.CalPort, 2);
    platform.MessageBoxes.clear();
    start();
    EXPECT_TRUE(platform.MessageBoxes.empty());
  }
}

TEST_F(SettingsFileFaultsTest, OlderFilesThatAreNoRegularFilesAreSkipped) {
  for (const char* name : {"Tarvix.sss", "Gains.sss", "dcratio.fil", "strain.fil", "ISource.sss", "QDTarget.sss",
                           "VFLimits.sss", "SFNames.sss", "InitFile"})
    fs::create_directory(platform.Directory / name);
  ASSERT_EQ(::mkfifo((platform.Directory / "Gains.sss.pipe").c_str(), 0666), 0);
  fs::remove(platform.Directory / "Gains.sss");
  fs::rename(platform.Directory / "Gains.sss.pipe", platform.Directory / "Gains.sss");
  Tables& t = start();
  EXPECT_TRUE(platform.MessageBoxes.empty());
  EXPECT_EQ(t.Settings.SFNames[0], "kpz1.dpm");
  EXPECT_TRUE(fileExists());
}

// An older file of a size no settings reach is skipped as a missing one, unread: a whole read would hold the start
// up and fill the memory.
TEST_F(SettingsFileFaultsTest, OlderFilesFarTooLargeAreSkipped) {
  writeFile("SFNames.sss", "DC,older.dpm\r\n");
  fs::resize_file(platform.Directory / "SFNames.sss", std::uintmax_t{64} << 20);  // sparse: no disk is used
  Tables& t = start();
  EXPECT_TRUE(platform.MessageBoxes.empty());
  EXPECT_EQ(t.Settings.SFNames[0], "kpz1.dpm");
}

TEST_F(SettingsFileFaultsTest, SavingKeepsLinksAndPermissionBits) {
  fs::create_directory(platform.Directory / "real");
  writeFile("real/settings.ini", "[Comms]\r\nCALPort=1\r\nDPMPort=2\r\nSwitch=1\r\n");
  fs::permissions(platform.Directory / "real/settings.ini", fs::perms::owner_read | fs::perms::owner_write |
                                                                fs::perms::group_read);
  fs::create_symlink("real/settings.ini", platform.Directory / "Tarvix.ini");
  Tables& t = start();
  t.Comms.CalPort = 0;
  t.Settings.SaveComms();
  EXPECT_TRUE(platform.MessageBoxes.empty());
  EXPECT_TRUE(fs::is_symlink(platform.Directory / "Tarvix.ini"));
  EXPECT_NE(readFile("real/settings.ini").find("[Comms]\r\nCALPort=0\r\n"), std::string::npos);
  EXPECT_EQ(permsOf(platform.Directory / "real/settings.ini"),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_FALSE(fs::exists(platform.Directory / "Tarvix.ini.tmp"));
}

TEST_F(SettingsFileFaultsTest, AWriteProtectedFileIsRespectedUnlessNothingChanged) {
  start();
  start();  // puts the sections in the order every later start keeps
  const std::string complete = readFile();
  fs::permissions(platform.Directory / "Tarvix.ini", fs::perms::owner_read | fs::perms::group_read);

  // A read-only install with a complete file starts without an error.
  Tables& t = start();
  EXPECT_TRUE(platform.MessageBoxes.empty());
  EXPECT_FALSE(t.Ini.IniDirty);

  t.Comms.CalPort = 0;
  t.Settings.SaveComms();
  EXPECT_EQ(onlyBox(), "The settings could not be saved to Tarvix.ini: the file is write-protected");
  EXPECT_TRUE(t.Ini.IniDirty);
  EXPECT_EQ(readFile(), complete);
  EXPECT_EQ(permsOf(platform.Directory / "Tarvix.ini"), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(SettingsFileFaultsTest, AReadOnlyFolderStillLetsAWritableFileBeSaved) {
  start();
  fs::permissions(platform.Directory / "Tarvix.ini", fs::perms::all);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec;
  asOrdinaryUser(readOnly, [&] {
    Tables& t = start();
    t.Comms.CalPort = 0;
    t.Settings.SaveComms();
    EXPECT_TRUE(platform.MessageBoxes.empty());
    EXPECT_FALSE(t.Ini.IniDirty);
  });
  EXPECT_NE(readFile().find("[Comms]\r\nCALPort=0\r\n"), std::string::npos);
}

TEST_F(SettingsFileFaultsTest, OneSaveActionReportsItsFailureOnce) {
  Tables& t = start();
  fs::permissions(platform.Directory / "Tarvix.ini", fs::perms::owner_read);
  {
    const IniStore::SaveAction quit(t.Ini);
    t.Ini.SetIniValue("Gains", "DC.19", "1.5");
    t.Ini.SaveIniFile();
    t.Ini.SaveIniFile();
  }
  EXPECT_EQ(platform.MessageBoxes.size(), 1u);
  t.Ini.SaveIniFile();
  EXPECT_EQ(platform.MessageBoxes.size(), 2u) << "a later action is told again";
}

// 16 sections of the operator's own fill the store: every section the loaders write is refused.
TEST_F(SettingsFileFaultsTest, AnOverfullFileGivesOneMessageNamingWhatWasNotKept) {
  std::string content;
  for (int s = 0; s < IniStore::MaxSections; ++s) content += "[own" + std::to_string(s) + "]\r\nk=1\r\n";
  writeFile("Tarvix.ini", content);
  Tables& t = start();
  const std::string text = onlyBox();
  EXPECT_EQ(text.rfind("Too many INI Sections\r\nNot kept: [Comms] 3 keys, [Gains] ", 0), 0u) << text;
  EXPECT_NE(text.find("[SFNames] 8 keys, [AnaCal] 2 keys"), std::string::npos) << text;
  EXPECT_EQ(readFile(), content);
  // Nor does every later save of a refused section raise a message per key.
  t.Settings.SaveComms();
  t.CalibWords.SetGain(0, 0x19, 1.25);
  t.CalibWords.SaveGains();
  EXPECT_EQ(platform.MessageBoxes.size(), 1u);
}

TEST_F(SettingsFileFaultsTest, WhatAStartWritesTheNextStartReadsBack) {
  writeFile("SFNames.sss", "DC,\r\n");
  writeFile("ISource.sss", "\"1,5\"\r\n");
  start();
  EXPECT_NE(readFile().find("\"ISDesired=1,5\"\r\n"), std::string::npos);
  EXPECT_NE(readFile().find("[SFNames]\r\n\"DC=\"\r\n"), std::string::npos);
  fs::remove(platform.Directory / "SFNames.sss");
  fs::remove(platform.Directory / "ISource.sss");

  Tables& again = start();
  EXPECT_EQ(again.Settings.SFNames[0], "");
  EXPECT_EQ(again.Settings.ISDesired, "1,5");
  EXPECT_NE(readFile().find("\"ISDesired=1,5\"\r\n"), std::string::npos);
  EXPECT_NE(readFile().find("[SFNames]\r\n\"DC=\"\r\n"), std::string::npos);
}

TEST_F(SettingsFileFaultsTest, AByteOrderMarkKeepsTheFirstSection) {
  writeFile("Tarvix.ini", "\xEF\xBB\xBF[Comms]\r\nCALPort=1\r\nDPMPort=2\r\nSwitch=0\r\n");
  Tables& t = start();
  EXPECT_EQ(t.Comms.CalPort, 1);
  EXPECT_EQ(t.Comms.DpmPort, 2);
  EXPECT_FALSE(t.Comms.UseOutputSwitch);
}

// A German desktop: a fraction written with a decimal comma would be read back without it, and lost for good.
TEST_F(SettingsFileFaultsTest, NumbersAreWrittenAndReadWithADecimalPointUnderADecimalCommaLocale) {
  const testing::DecimalCommaLocale german;
  ASSERT_TRUE(german.Active()) << "the de_DE locale could not be built";
  Tables& t = start();
  EXPECT_EQ(testing::onlySections(readFile(), {"Gains", "CalibValues", "AnaCal"}),
            testing::FirstGains + testing::FirstCalibValues + testing::FirstAnaCal);
  t.Settings.DCRatioReading = 12000.25f;
  t.Settings.SaveRatios();
  EXPECT_NE(readFile().find("DCReading=12000.25\r\n"), std::string::npos);
  EXPECT_EQ(start().Settings.DCRatioReading, 12000.25f);
}

}  // namespace
}  // namespace tarvix
