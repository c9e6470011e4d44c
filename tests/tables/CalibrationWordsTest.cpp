/*
 * Tests CalibrationWords, which keeps slopes (section Gains) and calibration words (section
 * CalibValues) per board type and hex address. It fills them from the built-in tables, older
 * program files or the stored settings, and builds from them the images sent to meters. The
 * fixture runs one start as the program does: load with writing off, load Gains, then CalibValues,
 * which reports through AnaCalDirty whether section AnaCal needs a rewrite, then enable writing
 * and save. Cases check which stored values are accepted, which keep the defaults, when a section
 * is rewritten and what the built images hold.
 */
#include "tables/CalibrationWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "tables/IniStore.h"
#include "tests/tables/FirstStartSections.h"
#include "tests/support/TestPlatform.h"

namespace tarvix {
namespace {

using testing::FirstCalibValues;
using testing::FirstGains;

// Board-type indexes in the order of the board-type name table.
constexpr int DC = 0, AC = 1, LC = 2, TC = 3, VF = 4, AC2 = 5, Temp = 7, RTD = 8, AN = 9;

// One start of the model on whatever files the test put in the program's folder, written back as start-up does.
class CalibrationWordsTest : public ::testing::Test {
 protected:
  void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(platform.Directory / name, std::ios::binary) << content;
  }
  std::string readFile(const std::string& name = "Tarvix.ini") {
    std::ifstream in(platform.Directory / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Writing is held off while loading, so nothing reaches the file until the single SaveIniFile at
  // the end.
  void start() {
    ini.IniWriteEnabled = false;
    ini.LoadIniFile();
    words.LoadGains();
    words.LoadCalibValues(AnaCalDirty);
    ini.IniWriteEnabled = true;
    ini.SaveIniFile();
  }
  // Starts on a settings file of these sections; returns what the file holds afterwards.
  std::string startOn(const std::string& settings) {
    writeFile("Tarvix.ini", settings);
    start();
    return readFile();
  }

  testing::TestPlatform platform;
  IniStore ini{platform, platform.Directory};
  CalibrationWords words{ini};
  // Set by LoadCalibValues when section AnaCal must be rewritten; nothing in the fixture clears
  // it, so it carries over within a test.
  bool AnaCalDirty = false;
};

TEST_F(CalibrationWordsTest, FirstStartWritesBothSectionsFromTheTables) {
  start();
  EXPECT_EQ(readFile(), FirstGains + FirstCalibValues);
  EXPECT_FALSE(words.GainsDirty);
  EXPECT_FALSE(words.CalibValuesDirty);
  EXPECT_TRUE(AnaCalDirty);  // section "AnaCal" loses its older value keys
  EXPECT_EQ(words.Gains, CalibrationWords::DefaultGains);
}

TEST_F(CalibrationWordsTest, SecondStartRewritesNothing) {
  writeFile("Tarvix.ini", FirstGains + FirstCalibValues);
  start();
  EXPECT_FALSE(ini.IniDirty);
  EXPECT_FALSE(AnaCalDirty);
  EXPECT_EQ(ini.FindIniSection("Gains"), 0);  // not moved to the end
  // Every analog-output value was found in the file.
  for (bool fromIni : words.AnaCalValueFromIni) EXPECT_TRUE(fromIni);
}

TEST_F(CalibrationWordsTest, TableSlopesAreWrittenInTheirShortestForm) {
  // Four decimals at most, trailing zeros dropped down to one.
  words.LoadGains();
  // For example, 3.12345 rounds to 3.1235 at four decimals, and 0.00004 rounds to zero and prints
  // as 0.0.
  for (auto [value, text] : {std::pair{10.0f, "10.0"}, {3.12345f, "3.1235"}, {0.00004f, "0.0"}, {1234.5f, "1234.5"}}) {
    words.Gains[DC][0] = value;
    words.GainsDirty = true;
    words.SaveGains();
    EXPECT_EQ(ini.GetIniValue("Gains", "DC.19"), text) << value;
  }
}

TEST_F(CalibrationWordsTest, OlderGainsFileGivesOnlySmallerSlopes) {
  // Lines are read in order, so the later 2.5 is compared against the 3.0 already taken.
  writeFile("Gains.sss",
            "DC,19,3.0\r\n"      // below the table's 3.296: taken
            "DC,1A,9.8\r\n"      // above 9.737: not
            "XX,1F,1.0\r\n"      // no type: skipped
            "AC,19,1.0\r\n"      // AC has no word 0x19
            "LC,1E,-1\r\n"       // not positive
            "DC,19,2.5\r\n"      // below the slope taken before
            "DC,40,1.0\r\n"      // outside the calibration words: ends the import
            "DC,20,1.0\r\n");
  start();
  EXPECT_FLOAT_EQ(words.Gains[DC][0x19 - 0x19], 2.5f);
  EXPECT_FLOAT_EQ(words.Gains[DC][0x1A - 0x19], 9.737f);
  // 3.35 is the table slope: the DC,20 line comes after the line that ended the import.
  EXPECT_FLOAT_EQ(words.Gains[DC][0x20 - 0x19], 3.35f);
  EXPECT_FLOAT_EQ(words.Gains[LC][0x1E - 0x19], 12.2f);
  // A word the type lacks keeps slope 0 and gets no key in the rewritten section.
  EXPECT_EQ(words.Gains[AC][0], 0.0f);
  EXPECT_EQ(ini.GetIniValue("Gains", "DC.19"), "2.5");
  EXPECT_EQ(ini.GetIniValue("Gains", "AC.19"), "");
  EXPECT_EQ(ini.GetIniKeyCount("Gains"), 68);
}

TEST_F(CalibrationWordsTest, OlderGainsFileIsNotReadOnceTheSectionExists) {
  writeFile("Gains.sss", "DC,19,1.0\r\n");
  writeFile("Tarvix.ini", FirstGains);
  start();
  EXPECT_FLOAT_EQ(words.Gains[DC][0], 3.296f);
}

// Each rejected key leaves the table slope. The type must be an exact name, and a point must
// separate it from a hex address.
TEST_F(CalibrationWordsTest, StoredSlopesReplaceOnlyUsableSlopesOfExistingWords) {
  const std::string after = startOn(
      "[Gains]\r\n"
      "DC.19=3.1\r\n"       // learned: taken
      "DC.1A=0\r\n"         // not positive
      "DC.1F=-2.5\r\n"
      "DC.20=1E30\r\n"      // huge
      "DC.21=1E300\r\n"     // beyond single precision
      "DC.22=abc\r\n"
      "DC.24=5\r\n"         // DC has no word 0x24
      "VF.19=3\r\n"         // VF has no slopes
      "XX.19=3\r\n"         // no type
      "DC19=3\r\n"          // no point
      ".19=3\r\n"
      "DC.1G=3\r\n"         // no hex address
      "dc.23=1.0\r\n"       // type names are case-sensitive
      "AC.1A=30.25\r\n");
  EXPECT_FLOAT_EQ(words.Gains[DC][0x19 - 0x19], 3.1f);
  EXPECT_FLOAT_EQ(words.Gains[AC][0x1A - 0x19], 30.25f);
  for (int a : {0x1A, 0x1F, 0x20, 0x21, 0x22, 0x23})
    EXPECT_EQ(words.Gains[DC][a - 0x19], CalibrationWords::DefaultGains[DC][a - 0x19]) << a;
  // A stored key cannot create a word the type lacks.
  EXPECT_EQ(words.Gains[DC][0x24 - 0x19], 0.0f);
  // The section is rewritten clean, every other slope from the table.
  std::string expected = FirstGains;
  expected.replace(expected.find("DC.19=3.296"), 11, "DC.19=3.1");
  expected.replace(expected.find("AC.1A=31.4"), 10, "AC.1A=30.25");
  // Compared from [Gains] on for the length of the expected section, so whatever surrounds it does
  // not matter.
  EXPECT_EQ(after.substr(after.find("[Gains]"), expected.size()), expected);
  EXPECT_FALSE(words.GainsDirty);
}

TEST_F(CalibrationWordsTest, LearnedSlopeIsKeptAndWrittenOnlyWhenChanged) {
  start();
  const std::string before = readFile();
  // Setting the slope it already has leaves the section clean, so SaveGains writes nothing.
  words.SetGain(DC, 0x19, 3.296f);  // the slope it has
  words.SaveGains();
  EXPECT_EQ(readFile(), before);

  words.SetGain(DC, 0x19, 3.25f);
  EXPECT_TRUE(words.GainsDirty);
  words.SaveGains();
  EXPECT_FALSE(words.GainsDirty);
  EXPECT_EQ(ini.GetIniValue("Gains", "DC.19"), "3.25");
  EXPECT_NE(readFile(), before);
}

TEST_F(CalibrationWordsTest, SetGainIgnoresUnusableSlopes) {
  start();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Zero, negative, non-finite and too large slopes are refused, and the stored slope stays.
  for (float bad : {0.0f, -1.5f, nan, inf, -inf, 65536.0f, 1e30f}) {
    words.SetGain(DC, 0x19, bad);
    EXPECT_FLOAT_EQ(words.GetGain(DC, 0x19), 3.296f) << bad;
  }
  words.SetGain(DC, 0x24, 3.0f);  // DC has no word 0x24
  words.SetGain(DC, 0x33, 3.0f);
  // An unknown type and words the type lacks are ignored without marking the section dirty.
  words.SetGain(-1, 0x19, 3.0f);
  EXPECT_EQ(words.GetGain(DC, 0x24), 0.0f);
  EXPECT_FALSE(words.GainsDirty);
}

TEST_F(CalibrationWordsTest, GainsAndWordsByAddress) {
  start();
  EXPECT_FLOAT_EQ(words.GetGain(DC, 0x28), 14.11f);
  EXPECT_FLOAT_EQ(words.GetGain(RTD, 0x25), 3.0945f);
  for (int t = 0; t <= AN; ++t) {
    EXPECT_EQ(words.GetGain(t, 0x33), 0.0f) << t;
    EXPECT_EQ(words.GetGain(t, 0x18), 0.0f) << t;
  }
  // Address 0x40 answers 0000 for any type, even -1, while a word the type lacks answers empty. VF
  // answers with twelve-character words, at 0x19 as well.
  const struct {
    int type;
    int address;
    const char* word;
  } cases[] = {
      {DC, 0x19, "52A7"},   {DC, 0x30, "3400"}, {DC, 0x32, "0660"}, {DC, 0x24, ""},     {AC, 0x19, ""},
      {AC, 0x40, "0000"},   {LC, 0x1E, "00B1"}, {TC, 0x1D, "6F10"}, {TC, 0x2D, "6DE8"}, {Temp, 0x2F, "0000"},
      {VF, 0xC3, "FF77451428F6"}, {VF, 0xC6, "FFD9B8100000"}, {VF, 0xC9, "FFD9B81028F6"},
      {VF, 0x19, "000000100000"}, {VF, 0xC4, "000000100000"}, {VF, 0xCC, "000000100000"},
      {-1, 0x19, ""},       {-1, 0x40, "0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(words.GetCalValue(c.type, c.address), c.word) << c.type << " " << c.address;
}

TEST_F(CalibrationWordsTest, SetCalValueKeepsOnlyWellFormedWordsOfExistingWords) {
  start();
  // The same word marks nothing dirty; only a change does.
  words.SetCalValue(DC, 0x19, "52A7");  // the word it has
  EXPECT_FALSE(words.CalibValuesDirty);
  // Anything but exactly four hex digits is refused.
  for (const char* bad : {"", "52A", "52A70", "52G7", "-5A7"}) {
    words.SetCalValue(DC, 0x19, bad);
    EXPECT_EQ(words.GetCalValue(DC, 0x19), "52A7") << bad;
  }
  words.SetCalValue(AC, 0x19, "1234");  // AC has no word 0x19
  words.SetCalValue(DC, 0x33, "1234");
  // A nine-character VF word is refused as well.
  words.SetCalValue(VF, 0xC3, "FF7745142");
  EXPECT_FALSE(words.CalibValuesDirty);
  EXPECT_EQ(words.GetCalValue(AC, 0x19), "");

  // Lower-case hex is taken and kept in upper case. It differs from 52A7, so the section turns
  // dirty.
  words.SetCalValue(DC, 0x19, "5a00");
  EXPECT_EQ(words.GetCalValue(DC, 0x19), "5A00");
  EXPECT_TRUE(words.CalibValuesDirty);

  words.SaveCalibValues();
  words.SetCalValue(VF, 0xC6, "FFD9B8100000");  // VF values are always taken
  EXPECT_TRUE(words.CalibValuesDirty);
  words.SaveCalibValues();
  EXPECT_EQ(ini.GetIniValue("CalibValues", "DC.19"), "5A00");
}

TEST_F(CalibrationWordsTest, StoredWordsOfTheRightFormReplaceDefaults) {
  // TC.QD and LC.RA pack two four-digit words into one key: the left half goes to TC 0x1D or LC
  // 0x32, the right to TC 0x2D or LC 0x30.
  const std::string after = startOn(FirstGains +
                                    "[CalibValues]\r\n"
                                    "DC.19=1234\r\n"
                                    "TC.QD=ABCD0123\r\n"
                                    "LC.RA=11112222\r\n"
                                    "VF.C6=000001100000\r\n"
                                    "AN.VG=11112222\r\n"
                                    "AN.DCG=3333\r\n");
  EXPECT_EQ(words.GetCalValue(DC, 0x19), "1234");
  EXPECT_EQ(words.GetCalValue(TC, 0x1D), "ABCD");
  EXPECT_EQ(words.GetCalValue(TC, 0x2D), "0123");
  EXPECT_EQ(words.GetCalValue(LC, 0x32), "1111");
  EXPECT_EQ(words.GetCalValue(LC, 0x30), "2222");
  EXPECT_EQ(words.GetCalValue(VF, 0xC6), "000001100000");
  EXPECT_EQ(words.CalValues[AN][1], "11112222");
  EXPECT_EQ(words.CalValues[AN][9], "3333");
  EXPECT_EQ(words.CalValues[AN][0], "00480048");  // missing ones from the defaults
  EXPECT_TRUE(words.AnaCalValueFromIni[1]);
  EXPECT_FALSE(words.AnaCalValueFromIni[0]);
  EXPECT_TRUE(AnaCalDirty);
  // Missing keys make the section be rewritten whole.
  EXPECT_NE(after.find("DC.1A=0000\r\n"), std::string::npos);
  EXPECT_NE(after.find("TC.QD=ABCD0123\r\n"), std::string::npos);
  EXPECT_NE(after.find("AN.DCG=3333\r\n"), std::string::npos);
}

// A hand-edited value of another form must not reach a meter: the default stays and the section is rewritten.
TEST_F(CalibrationWordsTest, MalformedStoredValuesKeepTheDefaults) {
  // Each case corrupts one key of a valid file with a wrong length, a non-hex character such as
  // the letter O in place of a zero, or the other analog-output form (four characters where eight
  // belong, or the reverse).
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"DC.19", "52A"},     {"DC.19", "52A70"},   {"DC.19", "52G7"},    {"DC.19", "-5A7"},
      {"DC.RA", "0660340"}, {"DC.RA", "0660340X"}, {"TC.QD", "6F106DE"}, {"TC.QD", "6F106DE80"},
      {"VF.C3", "FF77451428F"}, {"VF.C3", "FF77451428FG"},
      {"AN.VO", "0048"},    {"AN.VO", "004800481"}, {"AN.DVO", "00480048"}, {"AN.CG", "FA2OFA20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    std::string settings = FirstGains + FirstCalibValues;
    const std::string key = std::string(c.key) + "=";
    // Searches after the [CalibValues] header, since FirstGains has keys of the same names, and
    // replaces just the value up to the line end.
    const auto at = settings.find(key, settings.find("[CalibValues]")) + key.size();
    settings.replace(at, settings.find("\r\n", at) - at, c.value);
    // A fresh model and flag per case keep one case's values from hiding another's.
    CalibrationWords fresh{ini};
    bool anaCalDirty = false;
    writeFile("Tarvix.ini", settings);
    ini.IniWriteEnabled = false;
    ini.LoadIniFile();
    fresh.LoadGains();
    fresh.LoadCalibValues(anaCalDirty);
    ini.IniWriteEnabled = true;
    ini.SaveIniFile();
    // The rewritten section is the first start's, moved to the end (here it already is).
    EXPECT_EQ(readFile(), FirstGains + FirstCalibValues);
    EXPECT_EQ(fresh.BuildNvmImage(DC), DefaultNvmImage(DC));
  }
}

TEST_F(CalibrationWordsTest, KeysThatFitNoWordAreDropped) {
  // The extra keys come under a second [CalibValues] header. The file afterwards equals the first
  // start's, so every one of them was dropped.
  const std::string after = startOn(FirstGains + FirstCalibValues +
                                    "[CalibValues]\r\n"
                                    "DC.QD=12345678\r\n"   // DC has no quasi-diode words
                                    "TC.RA=12345678\r\n"   // TC has no ratio words
                                    "AN.QD=12345678\r\n"
                                    "AN.1A=12345678\r\n"   // not a value name: no other slot
                                    "AN.vo=12345678\r\n"
                                    "VF.C4=000000100000\r\n"
                                    "AC.19=1234\r\n"       // AC has no word 0x19
                                    "XX.19=1234\r\n"
                                    "DC19=1234\r\n");
  EXPECT_EQ(after, FirstGains + FirstCalibValues);
  // Neither AN.QD nor the misspelled names reach a slot: BPM and VG keep their defaults.
  EXPECT_EQ(words.CalValues[AN][4], "00480048");
  EXPECT_EQ(words.CalValues[AN][1], "FD70FD70");
  EXPECT_EQ(words.GetCalValue(DC, 0x1D), "");
}

TEST_F(CalibrationWordsTest, LowerCaseWordsAreTakenAndWrittenBackInUpperCase) {
  std::string settings = FirstGains + FirstCalibValues;
  settings.replace(settings.find("DC.19=52A7"), 10, "DC.19=5aa7");
  const std::string after = startOn(settings);
  EXPECT_EQ(words.GetCalValue(DC, 0x19), "5AA7");
  EXPECT_NE(after.find("DC.19=5AA7\r\n"), std::string::npos);
}

TEST_F(CalibrationWordsTest, NvmImageCarriesTheStoredWords) {
  std::string settings = FirstGains + FirstCalibValues;
  settings.replace(settings.find("TC.21=8000"), 10, "TC.21=1234");
  settings.replace(settings.find("DC.19=52A7"), 10, "DC.19=5000");
  startOn(settings);
  std::string dc = DefaultNvmImage(DC);
  // Offset 124 is the DC word at 0x19: (0x38 - 0x19) x 4 = 31 x 4.
  dc.replace(124, 4, "5000");
  EXPECT_EQ(words.BuildNvmImage(DC), dc);
  const std::string tc = words.BuildNvmImage(TC);
  for (int a : {0x2E, 0x21, 0x20, 0x1F}) EXPECT_EQ(tc.substr((0x38 - a) * 4, 4), "1234") << a;
  EXPECT_EQ(words.BuildNvmImage(Temp), DefaultNvmImage(Temp));
  EXPECT_EQ(words.BuildNvmImage(VF), DefaultNvmImage(VF));
  // AN has no NVM image; its values are built by BuildAnaCalImage instead.
  EXPECT_EQ(words.BuildNvmImage(AN), "");
}

TEST_F(CalibrationWordsTest, SaveWritesOnlyDirtySections) {
  start();
  // The sections are deleted and the store marked clean, so any write by the saves would show as
  // restored keys or a dirty store.
  ini.DeleteIniSection("Gains");
  ini.DeleteIniSection("CalibValues");
  ini.IniDirty = false;
  words.SaveGains();
  words.SaveCalibValues();
  EXPECT_EQ(ini.GetIniKeyCount("Gains"), 0);
  EXPECT_EQ(ini.GetIniKeyCount("CalibValues"), 0);
  EXPECT_FALSE(ini.IniDirty);
}

// ---- analog-output values ------------------------------------------------------------------------------------

TEST_F(CalibrationWordsTest, AnalogOutputDefaultsComeFromOlderKeysThenInitFile) {
  // The InitFile image gives the analog-output defaults. Well-formed older AnaCal keys then
  // override them, here VGain and DD_CGain.
  writeFile("InitFile", "\"1111222233334444555566667777888899990000\",3\r\n");
  startOn(FirstGains +
          "[AnaCal]\r\n"
          "VGain=ABCD\r\n"      // four characters: taken
          "COffset=12345\r\n"   // five: ignored
          "CGain=zz12\r\n"      // not hex: ignored
          "DD_CGain=dcba\r\n");
  // Image order CG CO VG VO BPP BPM DCG DCO DVG DVO.
  const std::array<std::string, 10> expected = {"44444444", "ABCDABCD", "22222222", "11111111", "66666666",
                                                "55555555", "0000",     "9999",     "8888",     "DCBA"};
  for (int j = 0; j < 10; ++j) EXPECT_EQ(words.CalValues[AN][j], expected[j]) << j;
  for (int j = 0; j < 10; ++j) EXPECT_EQ(words.IniCalValues[AN][j], expected[j]) << j;
  EXPECT_TRUE(AnaCalDirty);
}

TEST_F(CalibrationWordsTest, InitFileImageByLength) {
  // The first four values come from an image of 16 or 17 characters, and all ten from one of 41. A
  // shorter image keeps every default, and a single non-hex word keeps just its own.
  const struct {
    const char* name;
    const char* content;
    std::array<const char*, 10> values;  // VO VG CO CG BPM BPP DVO DVG DCO DCG
  } cases[] = {
      {"missing", nullptr, {"0048", "FD70", "01E0", "FA20", "0048", "FD70", "0048", "FD70", "01E0", "FA20"}},
      {"16 characters and digit", "1111222233334444,2",
       {"4444", "3333", "2222", "1111", "0048", "FD70", "0048", "FD70", "01E0", "FA20"}},
      {"17 characters in one item", "11112222333344442",
       {"4444", "3333", "2222", "1111", "0048", "FD70", "0048", "FD70", "01E0", "FA20"}},
      {"15 characters", "111122223333444",
       {"0048", "FD70", "01E0", "FA20", "0048", "FD70", "0048", "FD70", "01E0", "FA20"}},
      {"41 characters", "11112222333344445555666677778888999900001",
       {"4444", "3333", "2222", "1111", "6666", "5555", "0000", "9999", "8888", "7777"}},
      {"lower case, one word not hex", "aaaabbbbccccdddd5555666677778888999900x0",
       {"DDDD", "CCCC", "BBBB", "AAAA", "6666", "5555", "0048", "9999", "8888", "7777"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(platform.Directory / "InitFile");
    if (c.content) writeFile("InitFile", c.content);
    CalibrationWords fresh{ini};
    bool anaCalDirty = false;
    ini.LoadIniFile();
    fresh.LoadGains();
    fresh.LoadCalibValues(anaCalDirty);
    for (int j = 0; j < 10; ++j) {
      const std::string v = c.values[j];
      // The first six slots hold two words each, so one image word fills both halves; the last
      // four hold one word.
      EXPECT_EQ(fresh.CalValues[AN][j], j < 6 ? v + v : v) << j;
    }
  }
}

TEST_F(CalibrationWordsTest, AnalogOutputImageByMeterKind) {
  start();
  // Kind 1 zeros the dual-DAC tail, while kind 3 fills it with the DCG, DCO, DVG and DVO defaults.
  EXPECT_EQ(words.BuildAnaCalImage(1), "FA2001E0FD700048" "FD700048" "0000000000000000");
  EXPECT_EQ(words.BuildAnaCalImage(3), "FA2001E0FD700048" "FD700048FA2001E0FD700048");
  words.CalValues[AN][3] = "1111AAAA";  // CG: counter left, others right
  words.CalValues[AN][9] = "2222";      // DCG, counter meters only
  EXPECT_EQ(words.BuildAnaCalImage(3).substr(0, 4), "1111");
  // Kind 2 takes the right half of a pair and still zeros the tail.
  EXPECT_EQ(words.BuildAnaCalImage(2).substr(0, 4), "AAAA");
  EXPECT_EQ(words.BuildAnaCalImage(3).substr(24, 4), "2222");
  EXPECT_EQ(words.BuildAnaCalImage(2).substr(24, 4), "0000");
}

TEST_F(CalibrationWordsTest, StoringTheBuiltImageChangesNothing) {
  start();
  for (int kind : {1, 2, 3}) {
    words.StoreAnaCalImage(kind, words.BuildAnaCalImage(kind));
    EXPECT_FALSE(words.CalibValuesDirty) << kind;
  }
  EXPECT_FALSE(ini.IniDirty);
}

TEST_F(CalibrationWordsTest, StoredImageGoesToItsMeterKindAndIsSaved) {
  start();
  const std::string image = "1111222233334444" "55556666" "7777888899990000";
  words.StoreAnaCalImage(1, image);
  EXPECT_EQ(words.CalValues[AN][3], "FA201111");  // CG: the counter word stays on the left
  EXPECT_EQ(words.CalValues[AN][0], "00484444");
  EXPECT_EQ(words.CalValues[AN][4], "00486666");  // BPM
  EXPECT_EQ(words.CalValues[AN][9], "FA20");      // dual-DAC values untouched
  // Storing an image saves the section itself, so it is clean afterwards.
  EXPECT_FALSE(words.CalibValuesDirty);
  EXPECT_EQ(ini.GetIniValue("CalibValues", "AN.CG"), "FA201111");
  EXPECT_EQ(ini.FindIniSection("CalibValues"), 1);  // written at once

  // Kind 3 fills both halves of each pair and the dual-DAC tail, here DCG 7777 and DVO 0000 from
  // the image's last sixteen characters.
  words.StoreAnaCalImage(3, image);
  EXPECT_EQ(words.CalValues[AN][3], "11111111");
  EXPECT_EQ(words.CalValues[AN][9], "7777");
  EXPECT_EQ(words.CalValues[AN][6], "0000");
  EXPECT_EQ(ini.GetIniValue("CalibValues", "AN.DCG"), "7777");
}

TEST_F(CalibrationWordsTest, MalformedImageWordsKeepTheirValues) {
  start();
  words.StoreAnaCalImage(3, "XXXX2222");  // CG not hex, CO given, the rest missing
  EXPECT_EQ(words.CalValues[AN][3], "FA20FA20");
  EXPECT_EQ(words.CalValues[AN][2], "222201E0");
  EXPECT_EQ(words.CalValues[AN][0], "00480048");
  EXPECT_EQ(words.CalValues[AN][9], "FA20");
}

TEST(AnaCalValues, NamesAndWords) {
  // Names match exactly, case included; VO is index 0 and DCG index 9.
  EXPECT_EQ(AnaCalValueIndex("vo"), -1);
  EXPECT_EQ(AnaCalValueIndex("DCG"), 9);
  EXPECT_EQ(AnaCalValueIndex("VO"), 0);
  EXPECT_EQ(AnaCalValueIndex(""), -1);
  const std::string image = "1111222233334444555566667777888899990000";
  const char* byValue[] = {"4444", "3333", "2222", "1111", "6666", "5555", "0000", "9999", "8888", "7777"};
  // Picks each value's four characters out of the 40-character image in image order, so VO, index
  // 0, is the fourth word.
  for (int j = 0; j < 10; ++j) EXPECT_EQ(AnaCalWord(image, j), byValue[j]) << j;
  // An image too short for the value, or an index past 9, gives an empty string.
  EXPECT_EQ(AnaCalWord("1111", 0), "");
  EXPECT_EQ(AnaCalWord(image, 10), "");
}

}  // namespace
}  // namespace tarvix
