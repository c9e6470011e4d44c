/*
 * Runs MeterLink in simulation mode, where its Simulator answers each command in place of a line
 * that is never opened. The simulator keeps 256 signed 16-bit NVM words in SimulatedNvm, answers
 * every byte read with 65, and makes display readings from SimReadingBase plus scatter of up to
 * SimReadingNoise, drawn from a seedable generator. Tests write and read words through MeterLink
 * or send raw commands with SendMeterCommand, then inspect SimulatedNvm and the identification
 * fields that EstablishMeter, IdentifySignalConditioner and InitMeterModule set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Text.h"

#include "tests/links/MeterLinkFixture.h"

namespace tarvix {
namespace {

class MeterSimulatorTest : public MeterLinkFixture {
 protected:
  MeterSimulatorTest() { simulate(); }
};

TEST_F(MeterSimulatorTest, FreshMeterIsADcDpmOfRevision2X) {
  EXPECT_EQ(meter.EstablishMeter().Number, 0);
  meter.IdentifySignalConditioner();
  EXPECT_EQ(meter.MeterName, "DPM");
  EXPECT_EQ(meter.MeterRevision, "2X");
  EXPECT_EQ(meter.MeterBoardCode, "01");
  EXPECT_EQ(meter.MeterSCType, 0);
  EXPECT_EQ(meter.ReadMeterBytes(0x32, 2), "6565");
  // No frame is written and the port is never opened in simulation.
  EXPECT_EQ(line().Written, "");
  EXPECT_EQ(line().OpenCount, 0);
}

TEST_F(MeterSimulatorTest, StartUpResetsTheLinkState) {
  meter.IdentifiedMeterKind = 3;
  meter.MeterIsXmtr = true;
  meter.MeterSCType = 4;
  meter.MeterBoardCode = "41";
  meter.MeterName = "CTR";
  meter.UnitAddress = "2";
  // Zeroing word 0x6D shows below that InitMeterModule also restores the simulated image.
  meter.Simulator.SimulatedNvm[0x6D] = 0;
  meter.InitMeterModule();
  EXPECT_EQ(meter.IdentifiedMeterKind, -1);
  EXPECT_FALSE(meter.MeterIsXmtr);
  EXPECT_EQ(meter.MeterSCType, -1);
  EXPECT_EQ(meter.MeterBoardCode, "");
  EXPECT_EQ(meter.MeterName, "");
  EXPECT_EQ(meter.UnitAddress, "1");
  EXPECT_EQ(meter.ReadNvmWords(0x6D, 1, "Z"), "3201");
}

TEST_F(MeterSimulatorTest, WordsGoBackAsTheyWereWritten) {
  meter.WriteNvmWords(5, "1234ABCDFFFF", "");
  EXPECT_EQ(meter.ReadNvmWords(5, 3, ""), "1234ABCDFFFF");
  // A run writes its words downward from the address, so word 3 holds FFFF, stored as the signed
  // value -1.
  EXPECT_EQ(meter.Simulator.SimulatedNvm[3], -1);
  EXPECT_EQ(meter.Simulator.SimulatedNvm[0xBF], -1504);  // FA20 of the default image

  const std::string run = "0001000200030004000500060007000800090010001100120013001400150016001700180019002000210022"
                          "00230024002500260027002800290030003100320033003400350036003700380039004000410042";
  // 42 words go out as a lower part of 21 and an upper part of 21.
  meter.WriteNvmWords(0x7F, run, "Z");  // 42 words: two commands
  EXPECT_EQ(meter.ReadNvmWords(0x7F, 42, "Z"), run);
}

TEST_F(MeterSimulatorTest, RunsStayInsideThe256Words) {
  meter.WriteNvmWords(1, "AAAABBBBCCCC", "Z");
  // The three words go to 1 and 0, then wrap down to 0xFF.
  EXPECT_EQ(meter.Simulator.SimulatedNvm[0], static_cast<std::int16_t>(0xBBBB));
  EXPECT_EQ(meter.Simulator.SimulatedNvm[0xFF], static_cast<std::int16_t>(0xCCCC));
  EXPECT_EQ(meter.ReadNvmWords(0x1FF, 1, "Z"), "CCCC");  // only the low 8 bits of an address reach the meter
  // A read of two words from 0 likewise wraps to 0xFF.
  EXPECT_EQ(meter.ReadNvmWords(0, 2, "Z"), "BBBBCCCC");
}

TEST_F(MeterSimulatorTest, MalformedCommandsChangeNothing) {
  const auto before = meter.Simulator.SimulatedNvm;
  // A bare letter, a missing address, a non-hex address, too few data digits, and a count
  // character that is not valid.
  const char* commands[] = {"W", "W1", "W10", "W1G0ABCD", "W110AB", "W$10ABCD"};
  for (const char* c : commands) meter.SendMeterCommand(c);
  EXPECT_EQ(meter.Simulator.SimulatedNvm, before);
  // An address that is not hex gives no reply.
  meter.SendMeterCommand("X1ZZ");
  EXPECT_EQ(meter.ReceiveMeterReply(), "");
}

TEST_F(MeterSimulatorTest, PartialWriteStopsAtTheFirstWordThatIsNotHex) {
  meter.SendMeterCommand("W2101234567");  // the second word is missing a digit
  // Word 0x10 takes 1234; the three digits left are no whole word, so word 0x0F keeps 2000.
  EXPECT_EQ(meter.ReadNvmWords(0x10, 2, "Z"), "12342000");
}

TEST_F(MeterSimulatorTest, BytesAllRead65) {
  EXPECT_EQ(meter.ReadMeterBytes(0x30, 1), "65");
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "65";
  EXPECT_EQ(meter.ReadMeterBytes(0x40, 20), twenty);
}

TEST_F(MeterSimulatorTest, ReadingsAsCountsOrWithOneDecimal) {
  meter.Simulator.SimReadingBase = 80000.0f;
  meter.Simulator.SimReadingNoise = 0.0f;
  // A reading with no decimals keeps its trailing point; counts drop it.
  EXPECT_EQ(meter.ReadMeterReading(), "80000.");
  EXPECT_EQ(meter.ReadMeterCounts(), "80000");

  meter.Simulator.SimReadingBase = -2.5f;  // halves to even
  EXPECT_EQ(meter.ReadMeterReading(), "-2.");

  // In decimal mode one decimal place is shown: 123.44 gives "123.4" and counts "1234".
  meter.Simulator.SimReadingDecimal = true;
  meter.Simulator.SimReadingBase = 0.5f;
  EXPECT_EQ(meter.ReadMeterReading(), "0.5");
  meter.Simulator.SimReadingBase = 123.44f;
  EXPECT_EQ(meter.ReadMeterReading(), "123.4");
  EXPECT_EQ(meter.ReadMeterCounts(), "1234");
}

TEST_F(MeterSimulatorTest, ReadingsScatterWithinTheNoiseAroundTheBase) {
  meter.Simulator.SimReadingBase = 80000.0f;
  meter.Simulator.SimReadingNoise = 20.0f;
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 500; ++i) {
    const std::string counts = meter.ReadMeterCounts();
    const float value = meter.Simulator.SimReadingValue;
    // SimReadingValue is the value behind the last reading, within SimReadingBase ±
    // SimReadingNoise.
    EXPECT_GE(value, 79980.0f);
    EXPECT_LE(value, 80020.0f);
    EXPECT_EQ(counts, std::to_string(text::RoundHalfEven(value)));
    low = std::min(low, value);
    high = std::max(high, value);
  }
  EXPECT_LT(low, 79990.0f);  // the scatter is used, not a constant
  EXPECT_GT(high, 80010.0f);
}

TEST_F(MeterSimulatorTest, SameSeedSameReadings) {
  meter.Simulator.SimReadingBase = 1000.0f;
  meter.Simulator.SimReadingNoise = 500.0f;
  auto readings = [&] {
    std::vector<std::string> r;
    for (int i = 0; i < 5; ++i) r.push_back(meter.ReadMeterReading());
    return r;
  };
  // Reseeding with the same value repeats the same five readings.
  meter.Simulator.SeedRandom(42);
  const auto first = readings();
  meter.Simulator.SeedRandom(42);
  EXPECT_EQ(readings(), first);
}

TEST_F(MeterSimulatorTest, ClearedBoardCodeLeavesTheBoardUnknown) {
  meter.Simulator.ClearSimBoardCode();
  // With the board code cleared, word 0x15 reads 0000, and identification gives board "00" and SC
  // type -1.
  EXPECT_EQ(meter.ReadNvmWords(0x15, 1, "Z"), "0000");
  meter.IdentifySignalConditioner();
  EXPECT_EQ(meter.MeterSCType, -1);
  EXPECT_EQ(meter.MeterBoardCode, "00");
}

TEST_F(MeterSimulatorTest, CommandsWithoutAnAnswerKeepTheLastOne) {
  meter.SendMeterCommand("X16D");
  // None of these commands sets a new reply, so the reply to X16D is still the one received.
  for (const char* c : {"A1", "C0", "CZ", "V6", "F130FF"}) meter.SendMeterCommand(c);
  EXPECT_EQ(meter.ReceiveMeterReply(), "3201");
}

}  // namespace
}  // namespace tarvix
