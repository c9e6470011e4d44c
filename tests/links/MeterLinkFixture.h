#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "links/LinkFlags.h"
#include "links/MeterLink.h"
#include "links/Waits.h"
#include "tables/CommsSettings.h"
#include "tests/support/MeterEmulator.h"
#include "tests/support/RecordingOutputPanel.h"
#include "tests/support/TestPlatform.h"

namespace tarvix {

// A meter link on its own port (COM1) with the wire-level meter emulator at the far end, in virtual time.
class MeterLinkFixture : public ::testing::Test {
 protected:
  MeterLinkFixture() {
    comms.DpmPort = 1;
    emulator.AttachTo(line());
    meter.InitMeterModule();
    meter.Simulator.SeedRandom(7);
  }

  testing::MemorySerialPort& line() { return platform.Port(0); }

  // The port as EstablishMeter leaves it, without its traffic.
  void openPort() { ASSERT_TRUE(port->Open(comms.DpmPort, InstrumentPortSettings).ok()); }

  // Both instruments replaced by the simulators, as the simulation toggle does.
  void simulate() {
    flags.HardwarePresent = false;
    waits.DelaysEnabled = false;
  }

  // The frames the program wrote to the meter since the last call, each as it went on the wire.
  std::vector<std::string> sentFrames() {
    std::vector<std::string> frames;
    std::string& written = line().Written;
    for (auto end = written.find('\r'); end != std::string::npos; end = written.find('\r')) {
      frames.push_back(written.substr(0, end + 1));
      written.erase(0, end + 1);
    }
    return frames;
  }

  // The virtual time at which the emulator saw each frame.
  std::vector<std::int64_t> frameTimes() {
    std::vector<std::int64_t> times;
    for (const auto& f : emulator.Frames()) times.push_back(f.At);
    return times;
  }

  testing::TestPlatform platform;
  Waits waits{platform};
  LinkFlags flags;
  CommsSettings comms;
  std::unique_ptr<SerialPort> port = platform.CreateSerialPort();
  testing::RecordingOutputPanel panel;
  MeterLink meter{platform, waits, flags, comms, *port, panel, nullptr};
  testing::MeterEmulator emulator;
};

}  // namespace tarvix
