#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/Waits.h"
#include "platform/Text.h"
#include "platform/serial/TermiosSerialPort.h"
#include "tables/CommsSettings.h"
#include "tests/support/MeterEmulator.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RealTimePlatform.h"
#include "tests/support/RecordingOutputPanel.h"

namespace tarvix {
namespace {

// The meter link on a real terminal device, in real time: the emulator answers on the master of a pseudo-terminal
// whose slave is COM1. Each test runs in a process of its own, so COM1 can be pointed at the slave for good.
class MeterLinkPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      pty = std::make_unique<testing::PtyPair>();
    } catch (const std::runtime_error& e) {
      GTEST_SKIP() << "no pseudo-terminal: " << e.what();
    }
    setenv("TARVIX_COM1", pty->SlavePath().c_str(), 1);
    comms.DpmPort = 1;
    emulator = std::make_unique<testing::MeterEmulator>();
    emulator->ChunkSize = 16;  // replies come in pieces, as from a slow line
    emulator->ChunkPauseMs = 20;
    emulator->SetByte(0x32, 0x0A);
    emulator->SetByte(0x31, 0x1F);
    emulator->SetWord(0x6D, 0x3201);
    emulator->AttachTo(*pty);
  }

  // Declared first, destroyed last: the emulator's reader stops before the pair goes.
  std::unique_ptr<testing::PtyPair> pty;
  std::unique_ptr<testing::MeterEmulator> emulator;
  testing::RealTimePlatform platform;
  Waits waits{platform};
  LinkFlags flags;
  CommsSettings comms;
  TermiosSerialPort port;
  testing::RecordingOutputPanel panel;
  MeterLink meter{platform, waits, flags, comms, port, panel, nullptr};
};

TEST_F(MeterLinkPtyTest, EstablishesAndMoves57WordsBothWays) {
  const LinkResult result = meter.EstablishMeter();
  ASSERT_EQ(result.Number, 0) << result.Text;
  EXPECT_EQ(meter.MeterName, "DPM");
  EXPECT_EQ(emulator->Word(0x12), 0x2A1F);

  std::string words;
  for (int i = 0; i < 57; ++i) words += text::HexDigits(0x5A00 + 0x101 * i, 4);
  meter.WriteNvmWords(56, words, "Z");
  EXPECT_EQ(meter.ReadNvmWords(56, 57, "Z"), words);
  EXPECT_EQ(emulator->WordsHex(56, 57), words);

  const std::vector<std::string> commands = emulator->Commands();
  ASSERT_EQ(commands.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4),
            (std::vector<std::string>{"A1", "G232", "X16DZ", "W1122A1F"}));
  EXPECT_EQ(commands[4], "WS1B" + words.substr(29 * 4) + "Z");
  EXPECT_EQ(commands[5], "WT38" + words.substr(0, 29 * 4) + "Z");
  EXPECT_EQ(commands[6], "XS1BZ");
  EXPECT_EQ(commands[7], "XT38Z");
}

TEST_F(MeterLinkPtyTest, MeterThatGoesAwayGivesNothingAndCannotBeFoundAgain) {
  ASSERT_EQ(meter.EstablishMeter().Number, 0);
  pty->CloseMaster();
  EXPECT_EQ(meter.ReadNvmWords(0x6D, 1, "Z"), "");
  EXPECT_EQ(meter.ReadMeterDisplay(), "");
  EXPECT_FALSE(port.LastError().empty());

  const LinkResult again = meter.EstablishMeter();
  EXPECT_NE(again.Number, 0) << again.Text;
  EXPECT_FALSE(again.Text.empty());
  EXPECT_EQ(meter.MeterError, again.Text);
}

}  // namespace
}  // namespace tarvix
