/*
 * Runs calibrator and meter establishment over a real pseudo-terminal whose master end is closed
 * as soon as the slave port opens, so the first write fails. PortThatDiesAfterOpening forwards
 * every call to a TermiosSerialPort and adds only that close after a successful Open. The fixture
 * points COM1 at the slave through an environment variable and puts both instruments on port 1.
 * Each test checks for error 8014 naming the slave path, with the same text kept in the link's
 * error field.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "links/CalibratorLink.h"
#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/Waits.h"
#include "platform/serial/TermiosSerialPort.h"
#include "tables/CommsSettings.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RealTimePlatform.h"
#include "tests/support/RecordingOutputPanel.h"

namespace tarvix {
namespace {

// The real port on COM1 whose far end goes away as soon as it has opened: a USB adapter that enumerates and then
// fails on its first write.
class PortThatDiesAfterOpening : public SerialPort {
 public:
  explicit PortThatDiesAfterOpening(testing::PtyPair& pty) : pty_(pty) {}
  PortError Open(int port, std::string_view settings) override {
    const PortError opened = port_.Open(port, settings);
    // The master is closed only when the open succeeded; a failed open returns its error and
    // leaves the pty as it was.
    if (opened.ok()) pty_.CloseMaster();
    return opened;
  }
  void Close() override { port_.Close(); }
  bool PortOpen() const override { return port_.PortOpen(); }
  int InBufferCount() override { return port_.InBufferCount(); }
  std::string Input() override { return port_.Input(); }
  void Output(std::string_view data) override { port_.Output(data); }
  void SetRTSEnable(bool on) override { port_.SetRTSEnable(on); }
  void SetDTREnable(bool on) override { port_.SetDTREnable(on); }
  int Descriptor() const override { return port_.Descriptor(); }
  std::string LastError() const override { return port_.LastError(); }
  int LastErrorNumber() const override { return port_.LastErrorNumber(); }

 private:
  // Held by reference, so the pty must outlive this port. The fixture declares pty before port, so
  // port is destroyed first.
  testing::PtyPair& pty_;
  TermiosSerialPort port_;
};

class DeadLinePtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      // PtyPair throws runtime_error when no pseudo-terminal can be made, and the test is then
      // skipped rather than failed.
      pty = std::make_unique<testing::PtyPair>();
    } catch (const std::runtime_error& e) {
      GTEST_SKIP() << "no pseudo-terminal: " << e.what();
    }
    // The overwrite argument 1 replaces any TARVIX_COM1 value already set in the environment.
    setenv("TARVIX_COM1", pty->SlavePath().c_str(), 1);
    comms.CalPort = 1;
    comms.DpmPort = 1;
    // Built only after pty exists, because the port keeps a reference to it.
    port = std::make_unique<PortThatDiesAfterOpening>(*pty);
  }

  // Not "not found": the technician is sent to the adapter, not to the instrument.
  void expectPortError(const LinkResult& result, const std::string& kept) {
    EXPECT_EQ(result.Number, 8014) << result.Text;
    EXPECT_EQ(result.Text, "Port disconnected: " + pty->SlavePath());
    EXPECT_EQ(kept, result.Text);
  }

  std::unique_ptr<testing::PtyPair> pty;
  testing::RealTimePlatform platform;
  Waits waits{platform};
  LinkFlags flags;
  CommsSettings comms;
  std::unique_ptr<PortThatDiesAfterOpening> port;
  testing::RecordingOutputPanel panel;
};

TEST_F(DeadLinePtyTest, ACalibratorPortThatFailsOnItsFirstWriteReportsThePortsError) {
  CalibratorLink link{platform, waits, flags, comms, *port, panel};
  const LinkResult result = link.EstablishCalibrator();
  expectPortError(result, link.CalibratorError);
}

TEST_F(DeadLinePtyTest, AMeterPortThatFailsOnItsFirstWriteReportsThePortsError) {
  MeterLink meter{platform, waits, flags, comms, *port, panel, nullptr};
  const LinkResult result = meter.EstablishMeter();
  expectPortError(result, meter.MeterError);
}

}  // namespace
}  // namespace tarvix
