#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "program/Program.h"
#include "tests/support/CalibratorEmulator.h"
#include "tests/support/MeterEmulator.h"
#include "tests/support/TestPlatform.h"

namespace tarvix::testing {

// A started program whose two ports have wire-level instruments on them: the meter port (created first) and the
// calibrator port. The meter's memory starts as the built-in simulator's default image: a DC meter, a DPM.
struct ProgramWithInstruments {
  TestPlatform platform;
  Program program{platform};
  frmTarvix& main = program.MainWindow();
  MeterEmulator meter;
  CalibratorEmulator calibrator;

  MemorySerialPort& meterPort() { return platform.Port(0); }
  MemorySerialPort& calibratorPort() { return platform.Port(1); }

  ProgramWithInstruments() {
    program.Start();
    for (int a = 0; a < 256; ++a) {
      meter.SetWord(a, static_cast<std::uint16_t>(program.meter().Simulator.SimulatedNvm[static_cast<std::size_t>(a)]));
    }
    meter.AttachTo(meterPort());
    calibrator.AttachTo(calibratorPort());
  }

  // The meter behind the calibrator's pass-through port instead of on its own port.
  void MeterOnCalibrator() {
    calibrator.PassThroughMeter = [this](const std::string& frame) { return meter.Answer(frame, platform.Now()); };
  }

  // Chooses ports and mode as the operator would on the set-up page, then connects.
  void Connect() { main.cmdEstablish.UserClick(); }

  // Calibrator on COM2, meter on COM1, no output switch; the meter's board as `boardWord` says.
  void ConnectEmulated(std::uint16_t boardWord) {
    auto& comms = program.tables().Comms;
    comms.CalPort = 2;
    comms.DpmPort = 1;
    comms.AutomaticMode = true;
    comms.UseOutputSwitch = false;
    main.cmdSetup_Click();
    meter.SetWord(0x15, boardWord);
    Connect();
    ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  }

  // As soon as `condition` holds, looked at every 50 ms of virtual time, `action` runs: inside the program's waits,
  // as an operator's click would.
  void When(std::function<bool()> condition, std::function<void()> action) {
    platform.After(50, [this, condition, action] {
      if (condition()) {
        action();
      } else {
        When(condition, action);
      }
    });
  }

  // Counts as the meter shows them, with three decimals: 80854 is "80.854".
  static std::string DisplayOf(std::int64_t counts) {
    char text[32];
    const std::int64_t magnitude = counts < 0 ? -counts : counts;
    std::snprintf(text, sizeof text, "%s%lld.%03lld", counts < 0 ? "-" : "", static_cast<long long>(magnitude / 1000),
                  static_cast<long long>(magnitude % 1000));
    return text;
  }

  // The output commands the calibrator received, in order, without their wait.
  std::vector<std::string> OutputCommands() {
    std::vector<std::string> outputs;
    for (const auto& c : calibrator.Commands) {
      if (c.starts_with("OUT ")) outputs.push_back(c.substr(0, c.find(" ; *WAI")));
    }
    return outputs;
  }
};

}  // namespace tarvix::testing
