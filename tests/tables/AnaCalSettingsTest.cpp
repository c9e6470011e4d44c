/*
 * Tests how AnaCalSettings loads section AnaCal through IniStore. Each case writes a settings
 * file, and sometimes an older InitFile, into the platform's temporary folder and loads both. It
 * then checks the values kept, the dirty marks and what the store holds afterwards. Usable values
 * are kept without a rewrite, while unusable or missing ones are replaced and the section is
 * rewritten with its two keys only.
 */
#include "tables/AnaCalSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tables/IniStore.h"
#include "tests/support/TestPlatform.h"

namespace tarvix {
namespace {

class AnaCalSettingsTest : public ::testing::Test {
 protected:
  void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(platform.Directory / name, std::ios::binary) << content;
  }
  // Loads the section from a settings file of these lines (and an older start-image file when given).
  void load(const std::string& section, const char* initFile = nullptr) {
    // Lines end in CR LF as in the program's file; the store must be loaded before LoadAnaCal
    // reads from it.
    writeFile("Tarvix.ini", "[AnaCal]\r\n" + section);
    if (initFile) writeFile("InitFile", initFile);
    ini.LoadIniFile();
    settings.LoadAnaCal();
  }

  testing::TestPlatform platform;
  IniStore ini{platform, platform.Directory};
  AnaCalSettings settings{ini};
};

TEST_F(AnaCalSettingsTest, UsableValuesAreKeptWithoutRewrite) {
  load("DACType=3\r\nCOffCalibPt=4000\r\n");
  EXPECT_EQ(settings.DACTypeText, "3");
  EXPECT_EQ(settings.COffCalibPt, "4000");
  EXPECT_FALSE(settings.AnaCalDirty);
  EXPECT_FALSE(ini.IniDirty);
}

TEST_F(AnaCalSettingsTest, UnusableValuesAreReplacedAndTheSectionRewritten) {
  // Without an InitFile, an unusable DACType becomes 1 and a point of 300 becomes 200. A leading
  // zero or a decimal point make DACType unusable even for the value 1.
  const struct {
    const char* section;
    const char* initFile;
    const char* dacType;
    const char* point;
  } cases[] = {
      {"DACType=0\r\nCOffCalibPt=300\r\n", nullptr, "0", "200"},
      {"DACType=01\r\nCOffCalibPt=200\r\n", nullptr, "1", "200"},
      {"DACType=1.0\r\nCOffCalibPt=200\r\n", nullptr, "1", "200"},
      {"DACType=4\r\nCOffCalibPt=200\r\n", nullptr, "1", "200"},
      {"DACType=-1\r\nCOffCalibPt=200\r\n", nullptr, "1", "200"},
      {"DACType=1E300\r\nCOffCalibPt=200\r\n", nullptr, "1", "200"},
      {"COffCalibPt=200\r\n", nullptr, "1", "200"},
      // The older file's digit, after a full or a short image.
      {"COffCalibPt=200\r\n", "FA2001E0FD700048FD700048FA2001E0FD7000483", "3", "200"},
      {"COffCalibPt=4000\r\n", "FA2001E0FD7000482\r\n", "2", "4000"},
      {"COffCalibPt=200\r\n", "FA2001E0FD7000484", "1", "200"},
      {"COffCalibPt=200\r\n", "FA2001E0FD70004822", "1", "200"},
      {"COffCalibPt=200\r\n", "FA2001E0FD700048", "1", "200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    // Each case starts from a fresh AnaCalSettings and without the previous case's InitFile, so
    // neither a dirty mark nor an older digit carries over.
    std::filesystem::remove(platform.Directory / "InitFile");
    AnaCalSettings fresh{ini};
    // Every case carries the older key VOffset, which the rewrite must drop.
    writeFile("Tarvix.ini", std::string("[AnaCal]\r\nVOffset=0048\r\n") + c.section);
    if (c.initFile) writeFile("InitFile", c.initFile);
    ini.LoadIniFile();
    fresh.LoadAnaCal();
    EXPECT_EQ(fresh.DACTypeText, c.dacType);
    EXPECT_EQ(fresh.COffCalibPt, c.point);
    EXPECT_TRUE(fresh.AnaCalDirty);
    // Rewritten with its two keys only: the older value key is gone.
    EXPECT_EQ(ini.GetIniKeyCount("AnaCal"), 2);
    EXPECT_EQ(ini.GetIniValue("AnaCal", "DACType"), c.dacType);
    EXPECT_EQ(ini.GetIniValue("AnaCal", "COffCalibPt"), c.point);
  }
}

TEST_F(AnaCalSettingsTest, MarkedSectionIsRewrittenEvenWhenItsValuesAreUsable) {
  settings.AnaCalDirty = true;  // the calibration words took older value keys out of it
  load("DACType=2\r\nCOffCalibPt=200\r\nVGain=FD70\r\n");
  EXPECT_EQ(ini.GetIniKeyCount("AnaCal"), 2);
  EXPECT_EQ(settings.DACTypeText, "2");
}

TEST_F(AnaCalSettingsTest, OnceMarkedEveryChangeReachesTheFile) {
  load("");
  // With writing enabled and the section already marked, SaveAnaCal puts the new value in the file
  // at once.
  ini.IniWriteEnabled = true;
  settings.DACTypeText = '3';
  settings.SaveAnaCal();
  EXPECT_TRUE(settings.AnaCalDirty);
  EXPECT_EQ(ini.GetIniValue("AnaCal", "DACType"), "3");
  EXPECT_FALSE(ini.IniDirty);  // written
}

}  // namespace
}  // namespace tarvix
