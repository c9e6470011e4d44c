/*
 * Checks how Tables starts up against the settings file Tarvix.ini in the test platform's folder.
 * Each start() builds a fresh Tables on the same folder and runs InitTables, so successive calls
 * in one test stand for successive program runs. The tests cover the defaults written on a first
 * start, the order the sections settle into on later starts, the single save after all loaders,
 * damaged or duplicate input, and SplitPath. savedSections and onlySections cut the CRLF file into
 * sections so that only this module's sections are compared.
 */
#include <gtest/gtest.h>

#include "tests/tables/TablesTestSupport.h"

namespace tarvix {
namespace {

using testing::onlySections;
using testing::savedSections;

class TablesStartupTest : public testing::TablesFixture {};

// The sections this module writes; the calibration-word sections share the file.
const std::set<std::string> kOwnSections = {"Comms", "Ratio", "ISource", "QuasiDiode", "VFLimits", "Filter", "SFNames"};

// The exact bytes of each section a first start writes, with CRLF line ends.
const std::string kComms = "[Comms]\r\nCALPort=2\r\nDPMPort=1\r\nSwitch=1\r\n";
const std::string kRatio = "[Ratio]\r\nDCRange=.2\r\nDCReading=16390\r\nLCRange=20\r\nLCReading=16390\r\n";
const std::string kQuasiDiode = "[QuasiDiode]\r\nQDTarget=0.0\r\n";
// One line for each filter key of each board family, where the key is a family name, a dot and the
// step key.
const std::string kFilter =
    "[Filter]\r\n"
    "DC.1A=00108\r\nDC.19=00108\r\nDC.20=00108\r\nDC.21=00108\r\nDC.22=00108\r\nDC.23=00108\r\n"
    "DC.25=00108\r\nDC.26=00108\r\nDC.27=00108\r\nDC.28=00108\r\nDC.1F=00108\r\nDC.VE=00117\r\n"
    "AC.1A=00108\r\nAC.20=00108\r\nAC.1F=00108\r\nAC.21=00108\r\nAC.22=00108\r\nAC.23=00108\r\n"
    "AC.25=00108\r\nAC.26=00108\r\nAC.27=00108\r\nAC.28=00108\r\nAC.VE=00117\r\n"
    "LC.1A=00108\r\nLC.1E=00108\r\nLC.19=00108\r\nLC.20=00108\r\nLC.21=00108\r\nLC.22=00108\r\n"
    "LC.23=00108\r\nLC.1F=00108\r\nLC.VE=00117\r\n"
    "TC.1A=00106\r\nTC.21=00106\r\nTC.2F=00106\r\nTC.24=00106\r\n"
    "VF.C3=00108\r\nVF.C6=00108\r\nVF.C9=00108\r\n"
    "AC2.ZA=00108\r\nAC2.TR=00108\r\nAC2.1A=00106\r\nAC2.1F=00106\r\nAC2.20=00106\r\nAC2.21=00106\r\n"
    "AC2.22=00106\r\nAC2.23=00106\r\nAC2.25=00106\r\nAC2.26=00106\r\nAC2.27=00106\r\nAC2.28=00106\r\n"
    "AC2.VE=00117\r\n"
    "AC3.ZA=00117\r\nAC3.NG=00117\r\nAC3.1A=00117\r\nAC3.1F=00117\r\nAC3.20=00117\r\nAC3.RT=00118\r\n"
    "AC3.21=00117\r\nAC3.22=00117\r\nAC3.23=00117\r\nAC3.25=00117\r\nAC3.26=00117\r\nAC3.27=00117\r\n"
    "AC3.28=00117\r\nAC3.VE=00117\r\n"
    "Temp.1A=00108\r\nTemp.21=00108\r\nTemp.RT=00107\r\nTemp.2F=00108\r\nTemp.24=00108\r\n"
    "RTD.1A=00106\r\nRTD.25=00106\r\nRTD.1F=00106\r\nRTD.20=00106\r\nRTD.21=00106\r\nRTD.22=00106\r\n"
    "RTD.23=00106\r\n";
const std::string kSFNames =
    "[SFNames]\r\nDC=kpz1.dpm\r\nAC=kpz2_1.dpm\r\nLC=kpz3.dpm\r\nTC=kpzTC.dpm\r\nAC2=kpz2_2V.dpm\r\n"
    "AC3=kpz2_3W.dpm\r\nTemp=kpz4.dpm\r\nRTD=kpzRTD.dpm\r\n";

TEST_F(TablesStartupTest, FirstStartInAnEmptyFolderWritesTheDefaults) {
  Tables& first = start();
  const std::string file = readFile();
  // Only this module's sections are compared, in the order they are written on a first start.
  EXPECT_EQ(onlySections(file, kOwnSections), kComms + kRatio + kQuasiDiode + kFilter + kSFNames);
  // Every byte of the file belongs to a section line.
  std::string whole;
  // If the sections joined together equal the file, no bytes lie before the first header or
  // outside a section.
  for (const auto& section : savedSections(file)) whole += section.second;
  EXPECT_EQ(whole, file);
  EXPECT_FALSE(first.Ini.IniDirty);
  EXPECT_TRUE(first.Ini.IniWriteEnabled);
  EXPECT_TRUE(platform.MessageBoxes.empty());

  // CALPort=2 and DPMPort=1 from the written Comms section come back as the ports; DCRange=.2 and
  // LCRange=20 both come back as range 0.
  EXPECT_EQ(first.Comms.CalPort, 2);
  EXPECT_EQ(first.Comms.DpmPort, 1);
  EXPECT_TRUE(first.Comms.AutomaticMode);
  EXPECT_TRUE(first.Comms.UseOutputSwitch);
  EXPECT_EQ(first.Settings.DCRatioRange, 0);
  EXPECT_EQ(first.Settings.DCRatioReading, 16390.0f);
  EXPECT_EQ(first.Settings.LCRatioRange, 0);
  EXPECT_EQ(first.Settings.LCRatioReading, 16390.0f);
  EXPECT_EQ(first.Settings.ISDesired, "");
  EXPECT_EQ(first.Settings.QDTarget, "0.0");
  EXPECT_EQ(first.Settings.VFHigh, "");
  EXPECT_EQ(first.Settings.VFLow, "");
  EXPECT_EQ(first.Settings.SFNames[4], "");
}

TEST_F(TablesStartupTest, LaterStartsMoveTheEveryStartSectionsToTheEndAndThenSettle) {
  start();
  const std::string firstFile = readFile();
  start();
  const std::string secondFile = readFile();
  // On the second start, Comms and Ratio move after QuasiDiode, Filter and SFNames.
  EXPECT_EQ(onlySections(secondFile, kOwnSections), kQuasiDiode + kFilter + kSFNames + kComms + kRatio);
  start();
  // A third start rewrites the same bytes, so the order is stable from then on.
  EXPECT_EQ(readFile(), secondFile);
  EXPECT_NE(firstFile, secondFile);
  EXPECT_TRUE(platform.MessageBoxes.empty());
}

TEST_F(TablesStartupTest, NothingIsWrittenBeforeAllLoadersRan) {
  // A loader that rewrote the file on its own would leave a file without the later sections behind a failure;
  // one save at the end means the file holds all of them or none.
  std::filesystem::create_directory(platform.Directory / "Tarvix.ini.tmp");
  tables.InitTables();
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Title, "Tarvix.ini Problem");
  EXPECT_FALSE(fileExists());
  // The failed save leaves the changes pending rather than dropping them.
  EXPECT_TRUE(tables.Ini.IniDirty);
  // The program runs on with its defaults, and the next change saves everything.
  EXPECT_EQ(tables.Comms.CalPort, 2);
  std::filesystem::remove(platform.Directory / "Tarvix.ini.tmp");
  // Once the blocker is gone, saving one section also writes the Comms section, which had never
  // been saved.
  tables.Settings.SaveQuasiDiode();
  EXPECT_EQ(onlySections(readFile(), {"Comms", "QuasiDiode"}), kComms + kQuasiDiode);
}

TEST_F(TablesStartupTest, DamagedSettingsFilesGiveDefaultsOrTheUsableValues) {
  std::string garbage;
  // A fixed, repeatable byte pattern, so a failing case reproduces exactly.
  for (int i = 0; i < 65536; ++i) garbage += static_cast<char>((i * 131) ^ (i >> 7));
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"binary garbage", garbage},
      {"truncated mid-line", "[Comms]\r\nCALPort=0\r\nDPMPort=1\r\nSwi"},
      {"a megabyte, the most read", "[Ratio]\r\n" + std::string(1024 * 1024 - 11, '=') + "\r\n"},
      {"lines without equals", "[Comms]\r\nCALPort 0\r\nDPMPort\r\n[Ratio]\r\nDCRange\r\n"},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    writeFile("Tarvix.ini", c.file);
    Tables& t = start();
    EXPECT_EQ(t.Comms.CalPort, 2) << c.name;
    EXPECT_EQ(t.Comms.DpmPort, 1) << c.name;
    EXPECT_EQ(t.Settings.DCRatioReading, 16390.0f) << c.name;
    EXPECT_EQ(t.Settings.QDTarget, "0.0") << c.name;
    EXPECT_EQ(t.Settings.SFNames[0], "kpz1.dpm") << c.name;
    t.CurrentSCType = 0;
    // The default filter for type 0 button 2 survives every damaged file.
    EXPECT_EQ(t.Plans.FilterForButton(2), "00108") << c.name;
    EXPECT_EQ(platform.MessageBoxes.size(), c.file.empty() ? 1u : 0u) << c.name << ": only an empty file is said";
    // Cleared so that each case counts only its own messages.
    platform.MessageBoxes.clear();
  }
}

TEST_F(TablesStartupTest, DuplicateSectionsAndKeysKeepTheLastValue) {
  writeFile("Tarvix.ini",
            "[Comms]\r\nCALPort=1\r\n[QuasiDiode]\r\nQDTarget=1.5\r\n[Comms]\r\nCALPort=0\r\nDPMPort=2\r\n"
            "Switch=0\r\n[QuasiDiode]\r\nQDTarget=2.5\r\n");
  Tables& t = start();
  // The second [Comms] section overrides CALPort=1 with 0 and adds DPMPort=2, and the second
  // QDTarget wins, giving 2.5.
  EXPECT_EQ(t.Comms.CalPort, 0);
  EXPECT_EQ(t.Comms.DpmPort, 2);
  EXPECT_FALSE(t.Comms.AutomaticMode);
  EXPECT_FALSE(t.Comms.UseOutputSwitch);
  EXPECT_EQ(t.Settings.QDTarget, "2.5");
}

TEST_F(TablesStartupTest, SplitPathTakesEitherSeparator) {
  const struct {
    const char* path;
    const char* name;
    const char* folder;
  } cases[] = {
      {"C:\\Data\\kpz1.dpm", "kpz1.dpm", "C:\\Data"},
      {"kpz1.dpm", "kpz1.dpm", ""},
      {"C:\\", "", "C:"},
      {"/home/bench/kpz3.dpm", "kpz3.dpm", "/home/bench"},
      {"/home/bench\\old/kpz3.dpm", "kpz3.dpm", "/home/bench\\old"},
      {"", "", ""},
  };
  // A stale value must be replaced on every call, including by an empty folder.
  tables.LastFileFolder = "stale";
  for (const auto& c : cases) {
    // The name is the text after the last slash or backslash, and the folder is the text before
    // it. A bare name leaves the folder empty, and "C:\\" gives an empty name with the folder
    // "C:".
    EXPECT_EQ(tables.SplitPath(c.path), c.name) << c.path;
    EXPECT_EQ(tables.LastFileFolder, c.folder) << c.path;
  }
}

}  // namespace
}  // namespace tarvix
