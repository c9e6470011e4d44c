#pragma once

#include <gtest/gtest.h>

#include <cstdint>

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
  MeterEmulator switchUnit;  // the output switch: a second meter, unit 2 on the meter's line
  CalibratorEmulator calibrator;

  MemorySerialPort& meterPort() { return platform.Port(0); }
  MemorySerialPort& calibratorPort() { return platform.Port(1); }

  ProgramWithInstruments() {
    program.Start();
    for (int a = 0; a < 256; ++a) {
      meter.SetWord(a, static_cast<std::uint16_t>(program.meter().Simulator.SimulatedNvm[static_cast<std::size_t>(a)]));
    }
    switchUnit.UnitAddress = '2';
    meter.OtherUnit = &switchUnit;
    meter.AttachTo(meterPort());
    calibrator.AttachTo(calibratorPort());
  }

  // The meter behind the calibrator's pass-through port instead of on its own port.
  void MeterOnCalibrator() {
    calibrator.PassThroughMeter = [this](const std::string& frame) { return meter.Answer(frame, platform.Now()); };
  }

  // Chooses ports and mode as the operator would on the set-up page, then connects.
  void Connect() { main.cmdEstablish.UserClick(); }

  // Connects to the built-in simulators, with a simulated meter of the given board word.
  void ConnectSimulated(std::int32_t boardWord) {
    main.lblCalOut.UserClick();
    program.meter().Simulator.SimulatedNvm[0x15] = boardWord;
    Connect();
    ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  }

  // The ports of the wire-level instruments chosen: calibrator on COM2 (none in manual mode), meter on COM1, the
  // output switch used or not.
  void ChooseEmulatedPorts(bool automatic = true, bool outputSwitch = false) {
    auto& comms = program.tables().Comms;
    comms.CalPort = automatic ? 2 : 0;
    comms.DpmPort = 1;
    comms.AutomaticMode = automatic;
    comms.UseOutputSwitch = outputSwitch;
    main.cmdSetup_Click();
  }

  // Connects to the wire-level instruments on those ports; the meter on the given board word.
  void ConnectEmulated(std::uint16_t boardWord, bool automatic = true, bool outputSwitch = false) {
    ChooseEmulatedPorts(automatic, outputSwitch);
    meter.SetWord(0x15, boardWord);
    Connect();
    ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  }
};

}  // namespace tarvix::testing
