#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "links/CalibratorLink.h"
#include "tests/support/CalibratorEmulator.h"
#include "tests/support/RecordingOutputPanel.h"
#include "tests/support/TestPlatform.h"

namespace tarvix {

// A calibrator link on COM1 with the emulated calibrator at the far end of an in-memory line, in virtual time.
class CalibratorFixture : public ::testing::Test {
 protected:
  CalibratorFixture() {
    comms.CalPort = 1;
    comms.AutomaticMode = true;
    emulator.AttachTo(line());
  }

  testing::MemorySerialPort& line() { return platform.Port(0); }

  // Opens the link and forgets the opening's traffic.
  void establish() {
    ASSERT_EQ(link.EstablishCalibrator().Number, 0);
    emulator.Commands.clear();
    emulator.CommandTimes.clear();
    line().Written.clear();
  }

  void manualMode() {
    comms.CalPort = 0;
    comms.AutomaticMode = false;
  }

  using Lines = std::vector<std::string>;

  testing::TestPlatform platform;
  Waits waits{platform};
  LinkFlags flags;
  CommsSettings comms;
  std::unique_ptr<SerialPort> comCAL = platform.CreateSerialPort();
  testing::CalibratorEmulator emulator;
  testing::RecordingOutputPanel panel;
  CalibratorLink link{platform, waits, flags, comms, *comCAL, panel};
};

}  // namespace tarvix
