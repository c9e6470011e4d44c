/*
 * Tests the meter-facing side of the analog-output module against an emulated wire-level meter. It
 * covers the word map chosen by meter kind, the hex conversions of words and forced readings, the
 * commands each transfer sends and the virtual time it takes, and the start image kept in the
 * settings. A DPM (kind 1) and a counter (kind 3) differ in addresses, in forced-reading format
 * and in whether the Z suffix is sent. Most tests compare the exact command strings, sliced out of
 * the meter's log.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analogout/AnaCal.h"
#include "tests/support/ConnectedProgram.h"

namespace tarvix {
namespace {

// The low byte of each identity is the kind the tables select.
constexpr std::uint16_t kDPM = 0x3201;
constexpr std::uint16_t kCTR = 0x3203;

// The analog-output module on a program connected to the wire-level meter of a given kind.
class AnaCalMapTest : public ::testing::Test, public testing::ProgramWithInstruments {
 protected:
  // Shares the program's tables, so changes to DACType and COffCalibPt made through them reach the
  // module.
  AnaCal ana{program.waits(), program.meter(), program.tables()};

  // The identity goes into word 0x6D before connecting, and the map tables are then built for it.
  void ConnectMeter(std::uint16_t identity) {
    meter.SetWord(0x6D, identity);
    // A counter announces each restart on the line.
    if (identity == kCTR) meter.RestartOutput = "RESTART\r";
    ConnectEmulated(0x0001);
    ana.InitAnaCalTables();
  }
  // The same line, the meter taken for another kind.
  void BecomeKind(std::uint16_t identity) {
    // Both the identified and the selected kind change, so the rebuilt tables follow the new kind;
    // the counter's restart text is kept in step with it.
    meter.RestartOutput = identity == kCTR ? "RESTART\r" : "";
    program.meter().IdentifiedMeterKind = identity & 0xFF;
    program.tables().SelectedMeterKind = identity & 0xFF;
    ana.InitAnaCalTables();
  }

  // The meter commands sent by `transfer`, and the virtual time it took.
  std::vector<std::string> Sent(const std::function<void()>& transfer, std::int64_t* took = nullptr) {
    // The log is sliced at its size before the call, so only this call's commands come back; took,
    // when given, gets the virtual time elapsed.
    const std::size_t before = meter.Commands().size();
    const std::int64_t start = platform.Now();
    transfer();
    if (took) *took = platform.Now() - start;
    const auto all = meter.Commands();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
};

// A DPM's points sit at 0x3C..0x3F and 0xF1..0xF6 with mode word 0x14; a counter's sit at
// 0xBC..0xBF and 0x91..0x96 with mode word 0x24. Gain points force 20000 on a DPM and 100000 on a
// counter. Points 2 and 8 force COffCalibPt on a DPM and five times it on a counter, so 200 gives
// 1000. PointMode is the same for both kinds.
TEST_F(AnaCalMapTest, EachMeterKindHasItsOwnWordMap) {
  struct Case {
    std::uint16_t identity;
    const char* cOffCalibPt;
    std::array<std::int32_t, 10> addresses;
    std::int32_t modeWord;
    std::array<std::string, 3> modeTexts;
    std::int32_t dacTypeWord;
    std::array<std::int32_t, 10> forced;
  } cases[] = {
      {kDPM, "200", {0x3C, 0x3D, 0x3E, 0x3F, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6}, 0x14, {"0201", "0001", "0601"}, 0xF0,
       {0, 20000, 200, 20000, 0, 20000, 0, 20000, 200, 20000}},
      {kDPM, "4000", {0x3C, 0x3D, 0x3E, 0x3F, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6}, 0x14, {"0201", "0001", "0601"},
       0xF0, {0, 20000, 4000, 20000, 0, 20000, 0, 20000, 4000, 20000}},
      {kCTR, "200", {0xBC, 0xBD, 0xBE, 0xBF, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96}, 0x24, {"5555", "5511", "550D"}, 0x90,
       {0, 100000, 1000, 100000, 0, 100000, 0, 100000, 1000, 100000}},
      {kCTR, "4000", {0xBC, 0xBD, 0xBE, 0xBF, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96}, 0x24, {"5555", "5511", "550D"}, 0x90,
       {0, 100000, 20000, 100000, 0, 100000, 0, 100000, 20000, 100000}},
  };
  for (const auto& c : cases) {
    program.tables().SelectedMeterKind = c.identity & 0xFF;
    program.tables().AnaCal.COffCalibPt = c.cOffCalibPt;
    ana.InitAnaCalTables();
    SCOPED_TRACE(std::string(c.identity == kCTR ? "CTR " : "DPM ") + c.cOffCalibPt);
    EXPECT_EQ(ana.PointNvmAddr, c.addresses);
    EXPECT_EQ(ana.ModeWordAddr, c.modeWord);
    EXPECT_EQ(ana.ModeWordText, c.modeTexts);
    EXPECT_EQ(ana.DacTypeWordAddr, c.dacTypeWord);
    EXPECT_EQ(ana.PointForcedReading, c.forced);
    EXPECT_EQ(ana.PointMode, (std::array<int, 10>{0, 0, 1, 1, 2, 2, 0, 0, 1, 1}));
  }
}

TEST_F(AnaCalMapTest, WordConversions) {
  const struct {
    const char* word;
    float value;
  } toSingle[] = {{"FA20", 64032}, {"FFFF", 65535}, {"0048", 72}, {"01e0", 480}, {"G1Z2", 0}, {"1G2Z", 258}};
  for (const auto& c : toSingle) EXPECT_EQ(AnaCal::HexWordToSingle(c.word), c.value) << c.word;

  const struct {
    float value;
    const char* word;
  } toHex[] = {{10.5f, "000A"}, {11.5f, "000C"}, {65535, "FFFF"}, {0, "0000"}, {72.4f, "0048"}};
  for (const auto& c : toHex) EXPECT_EQ(AnaCal::SingleToHexWord(c.value), c.word) << c.value;

  const struct {
    std::int32_t reading;
    const char* hex;
  } forced[] = {{0, "000000"}, {20000, "004E20"}, {100000, "0186A0"}, {-1, "FFFFFF"}, {-8388608, "800000"}};
  for (const auto& c : forced) EXPECT_EQ(AnaCal::ForcedReadingHex(c.reading), c.hex) << c.reading;
}

// 20000 is 0x004E20, and its bytes land from 0x8F downward, high byte first.
TEST_F(AnaCalMapTest, ADpmTakesItsForcedReadingAsBytes) {
  ConnectMeter(kDPM);
  EXPECT_EQ(Sent([&] { ana.ForceMeterReading(20000, ""); }), std::vector<std::string>{"F68F004E20600000"});
  EXPECT_EQ(meter.Byte(0x8F), 0x00);
  EXPECT_EQ(meter.Byte(0x8E), 0x4E);
  EXPECT_EQ(meter.Byte(0x8D), 0x20);
  EXPECT_EQ(meter.Byte(0x8C), 0x60);
  EXPECT_EQ(Sent([&] { ana.ForceMeterReading(-1, ""); }), std::vector<std::string>{"F68FFFFFFF600000"});
}

// A counter gets three words at 0x11, the reading 0186A0 (100000) followed by zeros, and the Z
// passed in is dropped.
TEST_F(AnaCalMapTest, ACounterTakesItsForcedReadingAsWordsWithoutZ) {
  ConnectMeter(kCTR);
  EXPECT_EQ(Sent([&] { ana.ForceMeterReading(100000, "Z"); }), std::vector<std::string>{"W3110186A0000000"});
  EXPECT_EQ(meter.WordsHex(0x11, 3), "0186A0000000");
}

// A DPM write with Z returns in under 100 ms, while one without Z waits 1750 ms plus 700 ms. A
// counter drops the Z and takes about 1000 ms, ending on the RESTART the meter prints.
TEST_F(AnaCalMapTest, TheSuffixDecidesTheWaitsOfAWrite) {
  struct Case {
    const char* name;
    std::uint16_t identity;
    const char* suffix;
    const char* command;
    std::int64_t atLeast, below;  // virtual ms the write takes
  } cases[] = {
      {"DPM with Z: the word's pacing only", kDPM, "Z", "W13C0048Z", 0, 100},
      {"DPM without Z: restart wait and 700 ms", kDPM, "", "W13C0048", 1750 + 700, 1750 + 700 + 100},
      {"CTR with Z: sent without, ends with the counter's restart", kCTR, "Z", "W1BC0048", 1000, 1100},
  };
  // Connected once as a DPM; each case only changes the kind.
  ConnectMeter(kDPM);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BecomeKind(c.identity);
    std::int64_t took = 0;
    EXPECT_EQ(Sent([&] { ana.WriteCalWord(0, "0048", c.suffix); }, &took), std::vector<std::string>{c.command});
    EXPECT_GE(took, c.atLeast);
    EXPECT_LT(took, c.below);
  }
}

// X4 reads four words from 0x3F downward, and the text comes back in the meter's order. A garbled
// reply gives an empty string instead of part of a run.
TEST_F(AnaCalMapTest, ReadsGiveTheRunOrNothing) {
  ConnectMeter(kDPM);
  meter.SetWordsHex(0x3F, "FA2001E0FD700048");
  EXPECT_EQ(ana.ReadCalWords(3, 4, ""), "FA2001E0FD700048");
  EXPECT_EQ(Sent([&] { EXPECT_EQ(ana.ReadCalWords(3, 4, "Z"), "FA2001E0FD700048"); }),
            std::vector<std::string>{"X43FZ"});
  // A counter's reads, like its writes, go without "Z".
  BecomeKind(kCTR);
  meter.SetWordsHex(0xBF, "FA1001D0FD600038");
  EXPECT_EQ(Sent([&] { EXPECT_EQ(ana.ReadCalWords(3, 4, "Z"), "FA1001D0FD600038"); }),
            std::vector<std::string>{"X4BF"});
  meter.Garbage = true;
  EXPECT_EQ(ana.ReadCalWords(3, 4, ""), "");
}

// The scale record goes first: 20000 at 0x0E with Z on a DPM, or 100000 at 0x1A on a counter. The
// DAC-type word at 0xF0 or 0x90 follows without Z. Its value differs by type: 535C for type 2 and
// 545C for type 3 here, and 525C for type 1 in the test below.
TEST_F(AnaCalMapTest, ConfigurationWritesTheScaleRecordAndTheDacType) {
  const struct {
    std::uint16_t identity;
    int dacType;
    std::vector<std::string> commands;
  } cases[] = {
      {kDPM, 2, {"W30E004E20000000Z", "W1F0535C"}},
      {kCTR, 3, {"W31A0186A0000000", "W190545C"}},
  };
  ConnectMeter(kDPM);
  for (const auto& c : cases) {
    BecomeKind(c.identity);
    ana.SelectedDacType = c.dacType;
    EXPECT_EQ(Sent([&] { ana.ConfigureAnalogOutput(""); }), c.commands);
  }
}

// The start image: the default words, Init NVMEM's writes and Accept's averaging.
class AnaCalImageTest : public AnaCalMapTest {
 protected:
  // Each test starts from a DPM whose default image has been reset and then loaded into
  // InitImageWord.
  void SetUp() override {
    ConnectMeter(kDPM);
    ana.ResetInitImage();
    ana.LoadInitImage();
  }
};

// Resetting after a nonzero image is stored brings back the default and sets DACType to 1, in
// memory and in the settings file alike; CalibWords then builds the same digits. Each group of
// four words is read right to left, so word 0 is 0048 (72) and word 3 is FA20 (64032).
TEST_F(AnaCalImageTest, ZeroInitFileStoresTheDefaultImageAndDacTypeOne) {
  program.tables().AnaCal.DACTypeText = "3";
  program.tables().AnaCal.AnaCalDirty = true;
  program.tables().AnaCal.SaveAnaCal();
  ASSERT_EQ(program.tables().Ini.GetIniValue("AnaCal", "DACType"), "3");
  ana.StoreInitImage("0001000200030004000500060007000800090010");
  ana.ResetInitImage();
  EXPECT_EQ(ana.InitImage, "FA2001E0FD700048FD700048FA2001E0FD700048");
  EXPECT_EQ(program.tables().AnaCal.DACTypeText, "1");
  EXPECT_EQ(program.tables().Ini.GetIniValue("AnaCal", "DACType"), "1");
  EXPECT_EQ(program.tables().CalibWords.BuildAnaCalImage(1).substr(0, 24), "FA2001E0FD700048FD700048");
  EXPECT_EQ(ana.LoadInitImage(), 1);
  EXPECT_EQ(ana.InitImageWord[0], 72);
  EXPECT_EQ(ana.InitImageWord[3], 64032);
}

// The configuration writes come first. With the bipolar rows shown, their pair at 0xF2 and 0xF1 is
// written with Z. The four words at 0x3F go last, without Z, so the write ends with the restart
// wait. MeterCalWord takes the image's words, word 4 only when the bipolar rows are shown.
TEST_F(AnaCalImageTest, InitNvmemWritesTheRowsShownLastGroupWithTheRestart) {
  struct Case {
    bool bipolar, dual;
    std::vector<std::string> commands;
  } cases[] = {
      {false, false, {"W30E004E20000000Z", "W1F0525C", "W43FFA2001E0FD700048"}},
      {true, false, {"W30E004E20000000Z", "W1F0535C", "W2F2FD700048Z", "W43FFA2001E0FD700048"}},
  };
  for (const auto& c : cases) {
    ana.SelectedDacType = c.bipolar ? 2 : 1;
    ana.BipolarRowsShown = c.bipolar;
    ana.DualDacRowsShown = c.dual;
    ana.MeterCalWord = {};
    EXPECT_EQ(Sent([&] { ana.WriteInitImageToMeter(); }), c.commands);
    EXPECT_EQ(ana.MeterCalWord[0], 72);
    EXPECT_EQ(ana.MeterCalWord[3], 64032);
    EXPECT_EQ(ana.MeterCalWord[4], c.bipolar ? 72 : 0);
  }
}

// Each shown word moves its start word a tenth of the way toward its calibrated value: 72 + 100 /
// 10 = 82, which is 0x52. BuildAnaCalImage(1) then returns the same image.
TEST_F(AnaCalImageTest, AcceptMovesEachChangedStartWordATenthOfTheWay) {
  ana.MeterCalWord = ana.InitImageWord;
  ana.MeterCalWord[0] = 72 + 100;  // VOffset calibrated 100 above its start word
  ana.MeterCalWord[4] = 0;         // a bipolar word, not shown with DAC type 0
  ana.UpdateInitImageFromCal();
  EXPECT_EQ(ana.InitImageWord[0], 82);
  EXPECT_EQ(ana.InitImage, "FA2001E0FD700052FD7000480000000000000000");
  EXPECT_EQ(program.tables().CalibWords.BuildAnaCalImage(1), ana.InitImage);

  // With the bipolar rows shown, their words are folded in too; the second DAC's (a counter's only) stay.
  ana.BipolarRowsShown = true;
  // Word 5 moves to 64880 − 5 = 64875 (FD6B). Word 4, set to 0 above, moves to 72 − 7.2 = 64.8,
  // rounded to 65 (0041).
  ana.MeterCalWord[5] = 64880 - 50;
  ana.UpdateInitImageFromCal();
  EXPECT_EQ(ana.InitImage.substr(16, 8), "FD6B0041");
  EXPECT_EQ(ana.InitImage.substr(24), "0000000000000000");

  // With the dual DAC's rows shown instead, the second DAC's words are folded and the bipolar ones stay.
  ana.BipolarRowsShown = false;
  ana.DualDacRowsShown = true;
  // The second DAC's start words are 0 here, so 1000 becomes 100 (0064) and 100 becomes 10 (000A).
  // Word 4's 1000 is left out because the bipolar rows are hidden.
  ana.MeterCalWord[4] = 1000;
  ana.MeterCalWord[6] = 100;
  ana.MeterCalWord[9] = 1000;
  ana.UpdateInitImageFromCal();
  EXPECT_EQ(ana.InitImage.substr(16), "FD6B0041" "0064" "0000" "0000" "000A");
}

}  // namespace
}  // namespace tarvix
