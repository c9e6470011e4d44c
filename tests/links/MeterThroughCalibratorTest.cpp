#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "links/MeterLink.h"
#include "platform/Text.h"
#include "tests/links/CalibratorFixture.h"
#include "tests/support/MeterEmulator.h"

namespace tarvix {
namespace {

// The meter on the calibrator's pass-through port: the meter link's frames travel inside calibrator commands over
// the calibrator's line, and the emulated calibrator hands them to the emulated meter.
class MeterThroughCalibratorTest : public CalibratorFixture {
 protected:
  MeterThroughCalibratorTest() {
    comms.DpmPort = 0;
    emulator.PassThroughMeter = [this](const std::string& frame) { return meterEmulator.Answer(frame, platform.Now()); };
    meterEmulator.SetByte(0x32, 0x0A);
    meterEmulator.SetByte(0x31, 0x1F);
    meterEmulator.SetWord(0x6D, 0x3201);
    meter.InitMeterModule();
  }

  std::unique_ptr<SerialPort> comDPM = platform.CreateSerialPort();  // stays closed: the meter has no port
  testing::MeterEmulator meterEmulator;
  MeterLink meter{platform, waits, flags, comms, *comDPM, panel, &link};
};

TEST_F(MeterThroughCalibratorTest, EstablishesAndMovesWordsThroughThePassThroughPort) {
  establish();
  ASSERT_EQ(meter.EstablishMeter().Number, 0);
  EXPECT_EQ(emulator.UutSettings, "9600,XON,DBIT8,SBIT1,PNONE");
  EXPECT_EQ(meterEmulator.Commands(), (std::vector<std::string>{"A1", "G232", "X16DZ", "W1122A1F"}));
  EXPECT_EQ(meterEmulator.Word(0x12), 0x2A1F);
  EXPECT_EQ(meter.MeterName, "DPM");

  std::string words;
  for (int i = 0; i < 40; ++i) words += text::HexDigits(0x7100 + 3 * i, 4);
  meter.WriteNvmWords(0x50, words, "Z");
  EXPECT_EQ(meter.ReadNvmWords(0x50, 40, "Z"), words);
  EXPECT_EQ(platform.PortCount(), 2u);
  EXPECT_FALSE(comDPM->PortOpen());
}

TEST_F(MeterThroughCalibratorTest, SilentMeterBehindTheCalibratorIsNotFound) {
  establish();
  meterEmulator.Silent = true;
  const LinkResult result = meter.EstablishMeter();
  EXPECT_EQ(result.Number, 99);
  EXPECT_EQ(result.Text, "Meter not found");
}

}  // namespace
}  // namespace tarvix
