// The calibration-word and analog-output sections in the whole start-up of the tables module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tables/FirstStartSections.h"
#include "tests/tables/TablesTestSupport.h"

namespace tarvix {
namespace {

using testing::FirstAnaCal;
using testing::FirstCalibValues;
using testing::FirstGains;
using testing::onlySections;
using testing::savedSections;

// Only these three sections are compared here; the bytes of the other sections are left to their
// own test.
const std::set<std::string> CalibSections = {"Gains", "CalibValues", "AnaCal"};

// Returns the section names in the order savedSections gives them, to see which sections a start
// moved.
std::vector<std::string> sectionOrder(const std::string& file) {
  std::vector<std::string> names;
  for (const auto& section : savedSections(file)) names.push_back(section.first);
  return names;
}

class CalibWordsStartupTest : public testing::TablesFixture {};

// With the test of the other sections this pins the whole first file byte for byte.
TEST_F(CalibWordsStartupTest, FirstStartWritesTheCalibrationSectionsInStartUpOrder) {
  const Tables& first = start();
  const std::string file = readFile();
  EXPECT_EQ(onlySections(file, CalibSections), FirstGains + FirstCalibValues + FirstAnaCal);
  EXPECT_EQ(sectionOrder(file), (std::vector<std::string>{"Comms", "Gains", "CalibValues", "Ratio", "QuasiDiode",
                                                          "Filter", "SFNames", "AnaCal"}));
  EXPECT_FALSE(first.CalibWords.GainsDirty);
  EXPECT_FALSE(first.CalibWords.CalibValuesDirty);
  EXPECT_EQ(first.AnaCal.DACTypeText, "1");
  EXPECT_EQ(first.AnaCal.COffCalibPt, "200");
}

TEST_F(CalibWordsStartupTest, LaterStartsLeaveTheCalibrationSectionsAlone) {
  start();
  const Tables& second = start();
  const std::string file = readFile();
  // The calibration sections stay exactly as the first start wrote them, while Comms and Ratio
  // move to the end of the file, as a rewritten section does.
  EXPECT_EQ(onlySections(file, CalibSections), FirstGains + FirstCalibValues + FirstAnaCal);
  EXPECT_EQ(sectionOrder(file), (std::vector<std::string>{"Gains", "CalibValues", "QuasiDiode", "Filter", "SFNames",
                                                          "AnaCal", "Comms", "Ratio"}));
  EXPECT_FALSE(second.AnaCal.AnaCalDirty);
}

TEST_F(CalibWordsStartupTest, OlderProgramFilesAreImported) {
  // Both slopes are below the table's 3.296 and 3.0945, so the import takes them. The 41-character
  // InitFile image supplies all ten analog-output values, and its last digit becomes DACType 2.
  writeFile("Gains.sss", "DC,19,3.1\r\nRTD,1F,2.9\r\n");
  writeFile("InitFile", "\"11112222333344445555666677778888999900002\"\r\n");
  const Tables& first = start();
  const std::string file = readFile();
  std::string gains = FirstGains;
  gains.replace(gains.find("DC.19=3.296"), 11, "DC.19=3.1");
  gains.replace(gains.find("RTD.1F=3.0945"), 13, "RTD.1F=2.9");
  std::string calibValues = FirstCalibValues;
  // Everything from AN.VO to the end of the section is replaced, since the image supplies every
  // analog-output value. The first six appear doubled, the last four single.
  calibValues.replace(calibValues.find("AN.VO="), std::string::npos,
                      "AN.VO=44444444\r\nAN.VG=33333333\r\nAN.CO=22222222\r\nAN.CG=11111111\r\nAN.BPM=66666666\r\n"
                      "AN.BPP=55555555\r\nAN.DVO=0000\r\nAN.DVG=9999\r\nAN.DCO=8888\r\nAN.DCG=7777\r\n");
  EXPECT_EQ(onlySections(file, CalibSections),
            gains + calibValues + "[AnaCal]\r\nDACType=2\r\nCOffCalibPt=200\r\n");
  EXPECT_EQ(first.AnaCal.DACTypeText, "2");
}

TEST_F(CalibWordsStartupTest, OlderAnalogOutputKeysMoveIntoTheCalibrationWords) {
  writeFile("Tarvix.ini",
            "[AnaCal]\r\nVOffset=0050\r\nDD_CGain=FA10\r\nDACType=3\r\nCOffCalibPt=4000\r\n" + FirstGains);
  start();
  const std::string file = readFile();
  EXPECT_NE(file.find("AN.VO=00500050\r\n"), std::string::npos);
  EXPECT_NE(file.find("AN.DCG=FA10\r\n"), std::string::npos);
  EXPECT_NE(file.find("AN.VG=FD70FD70\r\n"), std::string::npos);
  EXPECT_NE(file.find("[AnaCal]\r\nDACType=3\r\nCOffCalibPt=4000\r\n"), std::string::npos);
  EXPECT_EQ(file.find("VOffset"), std::string::npos);
}

TEST_F(CalibWordsStartupTest, LearnedValuesAreKeptAtQuitAndServeTheNextStart) {
  Tables& first = start();
  // Type 0 is DC. Each setter marks its section dirty and the saves write it, so the next start
  // reads the learned values.
  first.CalibWords.SetGain(0, 0x19, 3.25f);
  first.CalibWords.SetCalValue(0, 0x19, "5300");
  first.CalibWords.SetCalValue(3, 0x21, "7FF0");
  first.CalibWords.SaveGains();
  first.CalibWords.SaveCalibValues();

  const Tables& next = start();
  EXPECT_FLOAT_EQ(next.CalibWords.GetGain(0, 0x19), 3.25f);
  EXPECT_EQ(next.CalibWords.GetCalValue(0, 0x19), "5300");
  const std::string tc = next.CalibWords.BuildNvmImage(3);
  // The TC word at 0x21 is shared by 0x2E, 0x21, 0x20 and 0x1F. Each sits four characters wide at
  // offset (0x38 - address) x 4, for example 0x21 at 23 x 4 = 92.
  for (int a : {0x2E, 0x21, 0x20, 0x1F}) EXPECT_EQ(tc.substr(static_cast<std::size_t>(0x38 - a) * 4, 4), "7FF0") << a;
}

}  // namespace
}  // namespace tarvix
