#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "links/CalibratorLink.h"
#include "links/MeterLink.h"
#include "platform/serial/TermiosSerialPort.h"
#include "tests/support/CalibratorEmulator.h"
#include "tests/support/MeterEmulator.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RealTimePlatform.h"
#include "tests/support/RecordingOutputPanel.h"

namespace tarvix {
namespace {

// The calibrator's pass-through port as a serial line of its own: the frame goes out on `fd` and what the meter
// sends back, up to its carriage return, comes in.
std::string exchangeOnLine(int fd, const std::string& frame) {
  for (std::size_t sent = 0; sent < frame.size();) {
    const ssize_t n = ::write(fd, frame.data() + sent, frame.size() - sent);
    if (n <= 0) return {};
    sent += static_cast<std::size_t>(n);
  }
  std::string reply;
  int waitMs = 150;  // a frame without answer (A1) costs this much
  while (reply.find('\r') == std::string::npos) {
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, waitMs) <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
    waitMs = 500;
  }
  return reply;
}

// In real time on real terminal devices: the calibrator link on COM1, a pseudo-terminal whose far end is the
// emulated calibrator, and the emulated meter on a second pseudo-terminal that is the calibrator's pass-through port.
class MeterThroughCalibratorPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      calibratorLine = std::make_unique<testing::PtyPair>();
      meterLine = std::make_unique<testing::PtyPair>();
    } catch (const std::runtime_error& e) {
      GTEST_SKIP() << "no pseudo-terminal: " << e.what();
    }
    setenv("TARVIX_COM1", calibratorLine->SlavePath().c_str(), 1);
    comms.CalPort = 1;
    comms.DpmPort = 0;
    comms.AutomaticMode = true;
    meterEmulator = std::make_unique<testing::MeterEmulator>();
    meterEmulator->SetByte(0x32, 0x0A);
    meterEmulator->SetByte(0x31, 0x1F);
    meterEmulator->SetWord(0x6D, 0x3201);
    meterEmulator->AttachTo(*meterLine);
    calibrator = std::make_unique<testing::CalibratorEmulator>();
    const int uutFd = meterLine->SlaveFd();
    calibrator->PassThroughMeter = [uutFd](const std::string& frame) { return exchangeOnLine(uutFd, frame); };
    calibrator->AttachTo(*calibratorLine);
    meter.InitMeterModule();
  }

  // The lines first: destroyed last, after the emulators have stopped reading them.
  std::unique_ptr<testing::PtyPair> calibratorLine;
  std::unique_ptr<testing::PtyPair> meterLine;
  std::unique_ptr<testing::MeterEmulator> meterEmulator;
  std::unique_ptr<testing::CalibratorEmulator> calibrator;
  testing::RealTimePlatform platform;
  Waits waits{platform};
  LinkFlags flags;
  CommsSettings comms;
  TermiosSerialPort comCAL;
  TermiosSerialPort comDPM;  // stays closed: the meter has no port of its own
  testing::RecordingOutputPanel panel;
  CalibratorLink link{platform, waits, flags, comms, comCAL, panel};
  MeterLink meter{platform, waits, flags, comms, comDPM, panel, &link};
};

TEST_F(MeterThroughCalibratorPtyTest, EstablishesBothLinks) {
  const LinkResult calibratorResult = link.EstablishCalibrator();
  ASSERT_EQ(calibratorResult.Number, 0) << calibratorResult.Text;
  const LinkResult meterResult = meter.EstablishMeter();
  ASSERT_EQ(meterResult.Number, 0) << meterResult.Text;
  EXPECT_EQ(meter.MeterName, "DPM");
  EXPECT_FALSE(comDPM.PortOpen());

  EXPECT_EQ(meterEmulator->Commands(), (std::vector<std::string>{"A1", "G232", "X16DZ", "W1122A1F"}));
  EXPECT_EQ(meterEmulator->Word(0x12), 0x2A1F);
  calibratorLine->StopReader();
  const auto& commands = calibrator->Commands;
  ASSERT_GE(commands.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 5),
            (std::vector<std::string>{"*RST ; *CLS", "REMOTE", "ERR?", "UUT_SET 9600,XON,DBIT8,SBIT1,PNONE",
                                      "UUT_SEND #205*1A1\r"}));
  EXPECT_EQ(calibrator->UutFrames,
            (std::vector<std::string>{"*1A1\r", "*1G232\r", "*1X16DZ\r", "*1W1122A1F\r"}));
  EXPECT_TRUE(calibrator->Remote);
}

}  // namespace
}  // namespace tarvix
