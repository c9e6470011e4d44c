/*
 * Tests how each settings section is filled at start: from its section in Tarvix.ini when the keys
 * there are usable, otherwise from an older per-section file, otherwise from defaults. Each test
 * checks what the start then writes back. A case removes the files it touches, writes the ones it
 * needs and calls start. It then checks the values held in Tables and compares the saved text of
 * one section, taken with onlySections. The later tests cover data file names the reader could not
 * read back, filter values that need repair, and where a rewritten section ends up in the file.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/tables/TablesTestSupport.h"

namespace tarvix {
namespace {

using testing::onlySections;

class SettingsSectionsTest : public testing::TablesFixture {
 protected:
  // Starts on a settings file holding `ini` ("" none) and, where given, one older file.
  Tables& startWith(const std::string& ini, const std::string& olderName = "",
                    const std::optional<std::string>& olderContent = std::nullopt) {
    // An empty `ini` writes nothing and leaves any existing Tarvix.ini in place, so a case wanting
    // no settings file removes it first. An empty file has to be written with writeFile directly.
    if (!ini.empty()) writeFile("Tarvix.ini", ini);
    // An engaged but empty optional still writes an empty older file, which is how the "older file
    // empty" cases differ from those with none.
    if (olderContent) writeFile(olderName, *olderContent);
    return start();
  }
  // Text of just that section in the current file, or "" when the file has no such section.
  std::string section(const std::string& name) { return onlySections(readFile(), {name}); }
};

TEST_F(SettingsSectionsTest, CommsPortsAndSwitch) {
  const std::optional<std::string> none;
  const struct {
    const char* name;
    std::string ini;
    std::optional<std::string> olderFile;
    int calPort, dpmPort;
    // In every case AutomaticMode is false exactly when calPort is 0. A DPM port of 0 alone leaves
    // it true.
    bool automatic, outputSwitch;
  } cases[] = {
      {"no settings", "", none, 2, 1, true, true},
      {"same port twice", "[Comms]\r\nCALPort=1\r\nDPMPort=1\r\nSwitch=1\r\n", none, 2, 1, true, true},
      {"manual mode", "[Comms]\r\nCALPort=0\r\nDPMPort=1\r\nSwitch=1\r\n", none, 0, 1, false, true},
      {"pass-through", "[Comms]\r\nCALPort=2\r\nDPMPort=0\r\nSwitch=0\r\n", none, 2, 0, true, false},
      {"port out of range", "[Comms]\r\nCALPort=3\r\nDPMPort=1\r\nSwitch=0\r\n", none, 2, 1, true, false},
      {"switch other than 0", "[Comms]\r\nCALPort=1\r\nDPMPort=2\r\nSwitch=x\r\n", none, 1, 2, true, true},
      {"two-character port, no older file", "[Comms]\r\nCALPort=12\r\nDPMPort=1\r\nSwitch=0\r\n", none, 2, 1, true,
       false},
      {"two-character port, older file", "[Comms]\r\nCALPort=12\r\nDPMPort=1\r\nSwitch=1\r\n", "020\r\n", 0, 2,
       false, false},
      {"missing switch key, older file", "[Comms]\r\nCALPort=1\r\nDPMPort=0\r\n", "10\r\n", 1, 0, true, true},
      {"older file quoted", "", "\"120\",junk\r\n", 1, 2, true, false},
      {"older file empty", "", "", 2, 1, true, true},
      {"older file ignored when section complete", "[Comms]\r\nCALPort=2\r\nDPMPort=1\r\nSwitch=1\r\n", "010",
       2, 1, true, true},
  };
  // The older file is read a character per value: CAL port, DPM port, then switch. It replaces the
  // whole section once any key is unusable. In the "two-character port, older file" case, "020"
  // gives CALPort 0, DPMPort 2 and a switch of 0, overriding the section's Switch=1. Quotes around
  // the first item are dropped, so "\"120\",junk" gives 1, 2 and 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(platform.Directory / "Tarvix.ini");
    std::filesystem::remove(platform.Directory / "Tarvix.sss");
    Tables& t = startWith(c.ini, "Tarvix.sss", c.olderFile);
    EXPECT_EQ(t.Comms.CalPort, c.calPort);
    EXPECT_EQ(t.Comms.DpmPort, c.dpmPort);
    EXPECT_EQ(t.Comms.AutomaticMode, c.automatic);
    EXPECT_EQ(t.Comms.UseOutputSwitch, c.outputSwitch);
    // Every case expects the section rewritten from the resolved values, so a repaired port is
    // what the next start reads.
    EXPECT_EQ(section("Comms"), "[Comms]\r\nCALPort=" + std::to_string(c.calPort) +
                                    "\r\nDPMPort=" + std::to_string(c.dpmPort) +
                                    "\r\nSwitch=" + (c.outputSwitch ? "1" : "0") + "\r\n");
  }
}

TEST_F(SettingsSectionsTest, RatioRangesAndReadings) {
  const std::optional<std::string> none;
  const struct {
    const char* name;
    std::string ratio;  // keys of section "Ratio"
    std::optional<std::string> dcFile, lcFile;
    int dcRange;
    float dcReading;
    int lcRange;
    float lcReading;
    const char* saved;
  } cases[] = {
      {"defaults", "", none, none, 0, 16390, 0, 16390,
       "DCRange=.2\r\nDCReading=16390\r\nLCRange=20\r\nLCReading=16390\r\n"},
      {"stored values", "DCRange=2\r\nDCReading=12345.6\r\nLCRange=500\r\nLCReading=99999\r\n", none, none, 1,
       12345.6f, 4, 99999, "DCRange=2\r\nDCReading=12345.6\r\nLCRange=500\r\nLCReading=99999\r\n"},
      {"range by value", "DCRange=20.0\r\nDCReading=1\r\nLCRange=250 mV\r\nLCReading=2\r\n", none, none, 2, 1, 3,
       2, "DCRange=20\r\nDCReading=1\r\nLCRange=250\r\nLCReading=2\r\n"},
      {"unknown ranges", "DCRange=5\r\nDCReading=1\r\nLCRange=75\r\nLCReading=2\r\n", none, none, 0, 1, 0, 2,
       "DCRange=.2\r\nDCReading=1\r\nLCRange=20\r\nLCReading=2\r\n"},
      {"readings out of range", "DCRange=2\r\nDCReading=100000\r\nLCRange=50\r\nLCReading=-3\r\n", none, none, 1,
       16390, 1, 16390, "DCRange=2\r\nDCReading=16390\r\nLCRange=50\r\nLCReading=16390\r\n"},
      {"overflowing numbers", "DCRange=2e999\r\nDCReading=1e39\r\nLCRange=1e39\r\nLCReading=1e999\r\n", none, none,
       0, 16390, 0, 16390, "DCRange=.2\r\nDCReading=16390\r\nLCRange=20\r\nLCReading=16390\r\n"},
      {"seven digits", "DCRange=2\r\nDCReading=1234.56789\r\nLCRange=100\r\nLCReading=0.5\r\n", none, none, 1,
       1234.56789f, 2, 0.5f, "DCRange=2\r\nDCReading=1234.568\r\nLCRange=100\r\nLCReading=0.5\r\n"},
      {"older files when a key is missing", "DCRange=2\r\nLCReading=7\r\n", "20, 4321\r\n", "\"100\",55.5\r\n", 2,
       4321, 2, 55.5f, "DCRange=20\r\nDCReading=4321\r\nLCRange=100\r\nLCReading=55.5\r\n"},
      {"older file with one item", "DCReading=555\r\nLCRange=50\r\nLCReading=6\r\n", "2\r\n", none, 1, 555, 1, 6,
       "DCRange=2\r\nDCReading=555\r\nLCRange=50\r\nLCReading=6\r\n"},
      {"older files ignored when complete", "DCRange=2\r\nDCReading=1\r\nLCRange=50\r\nLCReading=2\r\n", "20,9",
       "500,9", 1, 1, 1, 2, "DCRange=2\r\nDCReading=1\r\nLCRange=50\r\nLCReading=2\r\n"},
  };
  // A missing or unusable key in a pair sends the whole pair to its older file. DCReading is
  // missing in "older files when a key is missing", so "20, 4321" gives range index 2 even though
  // DCRange=2 is stored. An older file with one item supplies only the range and keeps the stored
  // reading: "2" with DCReading=555 gives 1 and 555. Readings outside what the cases accept, such
  // as 100000 or -3, or past the float maximum, fall back to 16390. The reading is saved with
  // seven significant digits, so 1234.56789 is written as 1234.568.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"Tarvix.ini", "dcratio.fil", "strain.fil"}) std::filesystem::remove(platform.Directory / f);
    if (c.dcFile) writeFile("dcratio.fil", *c.dcFile);
    if (c.lcFile) writeFile("strain.fil", *c.lcFile);
    // An empty key list means no settings file at all; otherwise the keys are put under a [Ratio]
    // header.
    Tables& t = startWith(c.ratio.empty() ? "" : "[Ratio]\r\n" + c.ratio);
    EXPECT_EQ(t.Settings.DCRatioRange, c.dcRange);
    EXPECT_FLOAT_EQ(t.Settings.DCRatioReading, c.dcReading);
    EXPECT_EQ(t.Settings.LCRatioRange, c.lcRange);
    EXPECT_FLOAT_EQ(t.Settings.LCRatioReading, c.lcReading);
    EXPECT_EQ(section("Ratio"), std::string("[Ratio]\r\n") + c.saved);
  }
}

// ISDesired is kept as text. A start with no older file and no stored value writes no ISource
// section.
TEST_F(SettingsSectionsTest, CurrentSourceReading) {
  {
    Tables& t = start();
    EXPECT_EQ(t.Settings.ISDesired, "");
    EXPECT_EQ(section("ISource"), "") << "nothing to remember";
  }
  writeFile("ISource.sss", "12.5\r\n");
  EXPECT_EQ(start().Settings.ISDesired, "12.5");
  EXPECT_EQ(section("ISource"), "[ISource]\r\nISDesired=12.5\r\n");
  writeFile("ISource.sss", "99\r\n");
  EXPECT_EQ(start().Settings.ISDesired, "12.5") << "the section wins over the older file";

  // An unusable stored number counts as missing: the older file is read again.
  writeFile("Tarvix.ini", "[ISource]\r\nISDesired=1e999\r\n");
  // 1e999 cannot be read as a number, so the key counts as missing and "99" comes from the older
  // file.
  EXPECT_EQ(start().Settings.ISDesired, "99");
  // An older file that cannot be read leaves an empty value behind.
  writeFile("Tarvix.ini", "");
  writeFile("ISource.sss", "");
  EXPECT_EQ(start().Settings.ISDesired, "");
  // This time an older file existed but gave nothing, so the section is written. Its empty value
  // is saved with the whole key line in double quotes.
  EXPECT_EQ(section("ISource"), "[ISource]\r\n\"ISDesired=\"\r\n");
}

// The target is text and defaults to "0.0". An unusable value ("inf", or -1e400 stored) counts as
// missing: a stored one falls back to the older file, and an older one falls back to the default.
// The section is written in every case.
TEST_F(SettingsSectionsTest, QuasiDiodeTarget) {
  const std::optional<std::string> none;
  const struct {
    const char* name;
    std::string ini;
    std::optional<std::string> olderFile;
    const char* target;
  } cases[] = {
      {"default", "", none, "0.0"},
      {"older file", "", "1.25\r\n", "1.25"},
      {"older file empty", "", "", "0.0"},
      {"older file unusable", "", "inf", "0.0"},
      {"stored value wins", "[QuasiDiode]\r\nQDTarget=2.5\r\n", "1.25", "2.5"},
      {"stored value unusable", "[QuasiDiode]\r\nQDTarget=-1e400\r\n", "1.25", "1.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"Tarvix.ini", "QDTarget.sss"}) std::filesystem::remove(platform.Directory / f);
    Tables& t = startWith(c.ini, "QDTarget.sss", c.olderFile);
    EXPECT_EQ(t.Settings.QDTarget, c.target);
    EXPECT_EQ(section("QuasiDiode"), std::string("[QuasiDiode]\r\nQDTarget=") + c.target + "\r\n");
  }
}

// The older file lists the low limit first, so "10,20" gives VFLow 10 and VFHigh 20. With one item
// or an unusable one, both limits stay empty and no section is written. A single stored key sends
// both limits to the older file. Without an older file, the values stay empty and the stored
// section is left as it was.
TEST_F(SettingsSectionsTest, VFLimits) {
  const std::optional<std::string> none;
  const struct {
    const char* name;
    std::string ini;
    std::optional<std::string> olderFile;
    const char* high;
    const char* low;
    const char* saved;
  } cases[] = {
      {"nothing", "", none, "", "", ""},
      {"older file: low, then high", "", "10,20\r\n", "20", "10", "[VFLimits]\r\nVFHigh=20\r\nVFLow=10\r\n"},
      {"older file with one item", "", "10\r\n", "", "", ""},
      {"older file unusable", "", "10,1e999\r\n", "", "", ""},
      {"stored values win", "[VFLimits]\r\nVFHigh=30\r\nVFLow=5\r\n", "10,20", "30", "5",
       "[VFLimits]\r\nVFHigh=30\r\nVFLow=5\r\n"},
      {"one stored value, older file", "[VFLimits]\r\nVFHigh=30\r\n", "10,20", "20", "10",
       "[VFLimits]\r\nVFHigh=20\r\nVFLow=10\r\n"},
      {"one stored value, no older file", "[VFLimits]\r\nVFHigh=30\r\n", none, "", "", "[VFLimits]\r\nVFHigh=30\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"Tarvix.ini", "VFLimits.sss"}) std::filesystem::remove(platform.Directory / f);
    Tables& t = startWith(c.ini, "VFLimits.sss", c.olderFile);
    EXPECT_EQ(t.Settings.VFHigh, c.high);
    EXPECT_EQ(t.Settings.VFLow, c.low);
    EXPECT_EQ(section("VFLimits"), c.saved);
  }
}

TEST_F(SettingsSectionsTest, DataFileNamesFromTheSection) {
  writeFile("Tarvix.ini",
            "[SFNames]\r\nDC=a.dpm\r\nVF=v.dpm\r\nAN=an.dpm\r\ndc=lower.dpm\r\nTemp=t.dpm\r\n");
  // The older file is ignored here because the section exists: DC keeps a.dpm, not older.dpm.
  writeFile("SFNames.sss", "DC,older.dpm\r\n");
  Tables& t = start();
  const auto defaults = SettingsSections::DefaultSFNames();
  for (int type = 0; type < 9; ++type) {
    // Only DC, VF and Temp (types 0, 4 and 7) take names from the section. The lower-case "dc" key
    // does not replace a.dpm, and AN matches none of the nine types.
    const std::string expected = type == 0 ? "a.dpm" : type == 4 ? "v.dpm" : type == 7 ? "t.dpm" : defaults[type];
    EXPECT_EQ(t.Settings.SFNames[static_cast<std::size_t>(type)], expected) << type;
  }
  // Loaded as it was: no rewrite, so the keys the writer would drop are still there.
  EXPECT_EQ(section("SFNames"), "[SFNames]\r\nDC=a.dpm\r\nVF=v.dpm\r\nAN=an.dpm\r\ndc=lower.dpm\r\nTemp=t.dpm\r\n");
}

TEST_F(SettingsSectionsTest, DataFileNamesImportedFromTheOlderFile) {
  // Each older record is a type and a name joined by a comma. Quotes are removed, spaces around
  // the comma are trimmed, and a record with no name ("RTD") is skipped.
  writeFile("SFNames.sss", "DC,older.dpm\r\nAN,an.dpm\r\nVF,\"v f.dpm\"\r\nTC , tc.dpm\r\nRTD\r\n");
  Tables& t = start();
  EXPECT_EQ(t.Settings.SFNames[0], "older.dpm");
  EXPECT_EQ(t.Settings.SFNames[4], "v f.dpm");
  EXPECT_EQ(t.Settings.SFNames[3], "tc.dpm");
  EXPECT_EQ(t.Settings.SFNames[8], "kpzRTD.dpm") << "a record without its file name is not read";
  // The saved section holds eight keys and no VF key, so the older file's VF name is used for this
  // run only.
  EXPECT_EQ(section("SFNames"),
            "[SFNames]\r\nDC=older.dpm\r\nAC=kpz2_1.dpm\r\nLC=kpz3.dpm\r\nTC=tc.dpm\r\nAC2=kpz2_2V.dpm\r\n"
            "AC3=kpz2_3W.dpm\r\nTemp=kpz4.dpm\r\nRTD=kpzRTD.dpm\r\n");
}

// A name the item reader would cut when reading it back is used for this run but not remembered.
TEST_F(SettingsSectionsTest, UnreadableDataFileNamesAreNotRemembered) {
  Tables& t = start();
  t.Settings.SFNames[0] = "/bench/kpz1,new.dpm";
  t.Settings.SFNames[1] = "/bench/kpz2.dpm ";
  t.Settings.SFNames[2] = "line\r\n[Comms]\r\nCALPort=0";
  t.Settings.SFNames[3] = "/bench/tc.dpm";
  t.Settings.SFNames[5] = "\"quoted\".dpm";
  t.Settings.SaveSFNames();
  EXPECT_EQ(section("SFNames"),
            "[SFNames]\r\nDC=kpz1.dpm\r\nAC=kpz2_1.dpm\r\nLC=kpz3.dpm\r\nTC=/bench/tc.dpm\r\nAC2=\"quoted\".dpm\r\n"
            "AC3=kpz2_3W.dpm\r\nTemp=kpz4.dpm\r\nRTD=kpzRTD.dpm\r\n");
  EXPECT_EQ(t.Settings.SFNames[0], "/bench/kpz1,new.dpm");
  EXPECT_EQ(start().Settings.SFNames[5], "\"quoted\".dpm") << "a double quote reads back from the bare line";

  // Imported from an older file with nothing remembered before: the type keeps its default next time.
  std::filesystem::remove(platform.Directory / "Tarvix.ini");
  writeFile("SFNames.sss", "DC,\"a,b.dpm\"\r\n");
  EXPECT_EQ(start().Settings.SFNames[0], "a,b.dpm");
  // The first start saved the default for DC, because "a,b.dpm" could not be read back. At the
  // next start that stored section wins over the still-present older file.
  EXPECT_EQ(start().Settings.SFNames[0], "kpz1.dpm");
}

// A five-character value is kept as it is, even "abcde" and the DC.99 key. Values of other lengths
// ("0010", "001060") are replaced by "00108".
TEST_F(SettingsSectionsTest, FiltersKeepFiveCharacterValuesAndRepairTheRest) {
  writeFile("Tarvix.ini", "[Filter]\r\nDC.20=0010\r\nDC.21=abcde\r\nDC.99=12345\r\nAC.1A=001060\r\n");
  Tables& t = start();
  t.CurrentSCType = 0;
  EXPECT_EQ(t.Plans.FilterForButton(4), "00108");
  EXPECT_EQ(t.Plans.FilterForButton(5), "abcde");
  t.CurrentSCType = 1;
  EXPECT_EQ(t.Plans.FilterForButton(1), "00108");
  EXPECT_EQ(t.Plans.FilterForButton(3), "00108");
  t.CurrentSCType = 3;
  EXPECT_EQ(t.Plans.FilterForButton(6), "00118") << "Gain/Offset has no filter of its own";
  const std::string filter = section("Filter");
  // rfind from position 0 checks only the start of the section. The stored keys keep their order
  // with repaired values in place, and DC.1A is added after them.
  EXPECT_EQ(filter.rfind("[Filter]\r\nDC.20=00108\r\nDC.21=abcde\r\nDC.99=12345\r\nAC.1A=00108\r\nDC.1A=00108\r\n", 0),
            0u)
      << filter;
}

// The second start must leave these three sections byte for byte as the first start wrote them.
TEST_F(SettingsSectionsTest, SectionsUnchangedAtStartStayInPlace) {
  start();
  const std::string before = readFile();
  // Nothing but the every-start sections is rewritten when all values are usable.
  Tables& t = start();
  EXPECT_EQ(onlySections(readFile(), {"QuasiDiode", "Filter", "SFNames"}),
            onlySections(before, {"QuasiDiode", "Filter", "SFNames"}));
  // Writers during the run move their section to the end.
  t.Settings.QDTarget = "3.5";
  // savedSections lists the file's sections in order, so back() is the section a save during the
  // run has just moved to the end.
  t.Settings.SaveQuasiDiode();
  const auto sections = testing::savedSections(readFile());
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(sections.back().second, "[QuasiDiode]\r\nQDTarget=3.5\r\n");
}

}  // namespace
}  // namespace tarvix
