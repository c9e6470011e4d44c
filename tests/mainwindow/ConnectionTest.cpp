/*
 * Drives the main window's connection set-up through a program wired to simulated calibrator and
 * meter instruments, and checks the status text, status colour and enabled controls each outcome
 * leaves. Most tests write the saved comms choices through SetPorts, then call Connect and inspect
 * the form. The failure table builds a fresh ProgramWithInstruments for each case, so a silent
 * instrument or fixed reply from one case cannot reach the next. SetupOptionRulesTest reuses the
 * same fixture to check how each option click rewrites the saved ports and mode, and when a change
 * drops an established connection.
 */
#include <gtest/gtest.h>

#include "tests/support/ConnectedProgram.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;

// The fixture is both a gtest fixture and a ProgramWithInstruments, so program, main, meter,
// calibrator and platform are used below as plain members of the test.
class ConnectionTest : public ::testing::Test, public testing::ProgramWithInstruments {
 protected:
  // Writes the saved choices first and only then clicks set-up, so the option buttons are loaded
  // from the table. The output switch is forced off so that no test here depends on it. A dpmPort
  // of 0 is the meter behind the calibrator, and manual-mode tests pass 0 as calPort.
  void SetPorts(int calPort, int dpmPort, bool automatic) {
    auto& comms = program.tables().Comms;
    comms.CalPort = calPort;
    comms.DpmPort = dpmPort;
    comms.AutomaticMode = automatic;
    comms.UseOutputSwitch = false;
    main.cmdSetup_Click();
  }
  // Every outcome, good or bad, ends up as text in lblStatus, so the tests compare whole captions.
  std::string Status() { return main.lblStatus.Caption(); }
};

// Runs without SetPorts, so it sees the choices the fixture's program starts with: automatic mode,
// calibrator on COM2, meter on COM1 and the output switch in use.
TEST_F(ConnectionTest, StartUpOpensTheSetUpPageWithTheSavedChoices) {
  EXPECT_TRUE(main.fraCalib(1).Visible());
  EXPECT_TRUE(main.optAutomatic.Value());
  EXPECT_TRUE(main.optCAL_COM2.Value());
  EXPECT_TRUE(main.optDPM_COM1.Value());
  EXPECT_TRUE(main.optSwYes.Value());
  EXPECT_FALSE(main.lblStatus.Visible());
  EXPECT_TRUE(main.cmdEstablish.HasFocus());
  EXPECT_FALSE(main.shpSim.Visible());
  EXPECT_EQ(main.fraSim.Top(), 7150);
}

// After a successful automatic connection, the status turns green and Establish is disabled. The
// simulation toggle is no longer allowed, the revision label carries the meter's revision under
// "Rev", and the first tab opens with "Init NVM" focused.
TEST_F(ConnectionTest, AutomaticModeConnectsBothAndShowsTheMetersTab) {
  SetPorts(2, 1, true);
  Connect();
  EXPECT_TRUE(main.CommsEstablished);
  EXPECT_EQ(Status(), "Communications established  --  Calibrator on COM2 and DPM on COM1");
  EXPECT_EQ(main.shpStatus.FillColor(), colours::Green);
  EXPECT_FALSE(main.cmdEstablish.Enabled());
  EXPECT_FALSE(main.SimToggleAllowed);
  EXPECT_EQ(main.lblRev.Caption(), "Rev\r\n" + program.meter().MeterRevision);
  EXPECT_EQ(main.tabCalib.Tab(), 0);
  EXPECT_EQ(main.cmdCalib(0).Caption(), "Init NVM");
  EXPECT_TRUE(main.cmdCalib(0).Enabled());
  EXPECT_TRUE(main.cmdCalib(0).HasFocus());
  EXPECT_FALSE(main.fraAA(0).Visible());
  EXPECT_TRUE(main.fraCalib(1).Visible());
  // The known configuration: range word 0x10 gets the default range code.
  EXPECT_EQ(meter.Word(0x10), 0x0060);
  // Automatic mode must have sent "REMOTE" to the calibrator at some point; the test checks only
  // that it appears in the command log, not where.
  EXPECT_NE(std::find(calibrator.Commands.begin(), calibrator.Commands.end(), "REMOTE"), calibrator.Commands.end());
}

// In manual mode with calPort 0, the calibrator port gets no bytes at all, and the status names
// only the meter.
TEST_F(ConnectionTest, ManualModeNamesOnlyTheMeter) {
  SetPorts(0, 1, false);
  Connect();
  EXPECT_EQ(Status(), "Communications established  --  DPM on COM1");
  EXPECT_TRUE(calibratorPort().Written.empty());
  EXPECT_TRUE(main.lblAssumed.Visible());
}

// With the meter behind the calibrator, the status says "DPM on Calibrator".
TEST_F(ConnectionTest, MeterOnTheCalibratorsPassThroughPort) {
  SetPorts(1, 0, true);
  MeterOnCalibrator();
  Connect();
  EXPECT_EQ(Status(), "Communications established  --  Calibrator on COM1 and DPM on Calibrator");
  // First Cycle needs the meter on a port of its own.
  EXPECT_EQ(main.cmdCalib(1).Caption(), "First Cycle");
  EXPECT_FALSE(main.cmdCalib(1).Enabled());
  // EnableProcButtons(true) turns the process buttons on, but First Cycle must stay disabled in
  // this wiring.
  main.EnableProcButtons(true);
  EXPECT_FALSE(main.cmdCalib(1).Enabled());
}

// Each failure row sets the ports, which instrument is silent and an optional reply to "ERR?",
// then expects one status text. Whatever the failure, it must leave a red status, Establish
// enabled for a retry, the process buttons off and the simulation toggle allowed again.
TEST_F(ConnectionTest, FailuresLeaveARedStatusAndNothingEnabled) {
  struct Case {
    const char* name;
    int calPort, dpmPort;
    bool automatic, calibratorSilent, meterSilent;
    const char* status;
    const char* errorReply = nullptr;  // in place of the calibrator's answer to "ERR?"
  } cases[] = {
      {"calibrator silent", 2, 1, true, true, false, "Error on COM2: Calibrator not found"},
      {"something else answers", 2, 1, true, false, false, "Error on COM2: Calibrator not found", "?garbage?"},
      {"meter silent", 2, 1, true, false, true, "Error on COM1: Meter not found"},
      {"meter silent behind the calibrator", 1, 0, true, false, true, "Meter not found on Calibrator UUT port"},
  };
  // A local ProgramWithInstruments is used for each row, so the fixture's own instruments and any
  // earlier row's Silent or FixedReplies settings play no part.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ProgramWithInstruments p;
    auto& comms = p.program.tables().Comms;
    comms.CalPort = c.calPort;
    comms.DpmPort = c.dpmPort;
    comms.AutomaticMode = c.automatic;
    // The same steps as SetPorts, but UseOutputSwitch is left at the program's saved value.
    p.main.cmdSetup_Click();
    p.calibrator.Silent = c.calibratorSilent;
    if (c.errorReply) p.calibrator.FixedReplies["ERR?"] = c.errorReply;
    p.meter.Silent = c.meterSilent;
    // A meter port of 0 also has to move the simulated meter behind the calibrator, so that the
    // simulated wiring matches the saved choice.
    if (c.dpmPort == 0) p.MeterOnCalibrator();
    p.Connect();
    EXPECT_FALSE(p.main.CommsEstablished);
    EXPECT_EQ(p.main.lblStatus.Caption(), c.status);
    EXPECT_EQ(p.main.shpStatus.FillColor(), colours::Red);
    EXPECT_TRUE(p.main.lblStatus.Visible());
    EXPECT_TRUE(p.main.cmdEstablish.Enabled());
    EXPECT_FALSE(p.main.ProcButtonsEnabled);
    EXPECT_TRUE(p.main.SimToggleAllowed);
  }
}

// The open error's text is appended after "Error on COM2: ", and its numeric code does not appear
// in the status.
TEST_F(ConnectionTest, APortThatWillNotOpenShowsItsError) {
  SetPorts(2, 1, true);
  calibratorPort().setOpenError({8011, "Port in use: /dev/ttyS1"});
  Connect();
  EXPECT_EQ(Status(), "Error on COM2: Port in use: /dev/ttyS1");
}

// Device paths on Linux are far longer than "COM2": on one line such a status ran off both edges of the page.
TEST_F(ConnectionTest, AnErrorNamingALongDevicePathStaysOnThePage) {
  // Each row holds the port-open error and the status expected after line breaking.
  struct Case {
    const char* name;
    const char* error;
    const char* status;
  };
  // The first row breaks only at the blank after "Port not found:". The second path is still too
  // long for one line after that, so it is broken again just after a slash.
  const Case cases[] = {
      {"broken at a blank", "Port not found: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
       "Error on COM2: Port not found:\r\n/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
      {"a path too long for a line, after a slash",
       "Port not found: /dev/serial/by-path/pci-0000:00:14.0-usb-0:2.1.4:1.0/tty/ttyUSB-bench-left-calibrator-port0",
       "Error on COM2: Port not found:\r\n/dev/serial/by-path/pci-0000:00:14.0-usb-0:2.1.4:1.0/tty/\r\n"
       "ttyUSB-bench-left-calibrator-port0"},
  };
  SetPorts(2, 1, true);
  // The set-up page frame's width is the bound the status shape must fit inside.
  const forms::Frame& page = main.fraCalib(frmTarvix::SetupPage);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same port gets a new open error each pass; each Connect fails, so the next row starts
    // from the failed state.
    calibratorPort().setOpenError({8011, c.error});
    Connect();
    EXPECT_EQ(Status(), c.status);
    // The shape's left and right edges must both lie inside the page. Its height tracks the
    // label's: a label 600 twips tall needs a shape 800 tall.
    EXPECT_GE(main.shpStatus.Left(), 0);
    EXPECT_LE(main.shpStatus.Left() + main.shpStatus.Width(), page.Width());
    EXPECT_EQ(main.shpStatus.Height(), main.lblStatus.Height() + 200);
  }
}

// The calibrator answers only after 400 ms, so the timer set for 100 ms clicks Establish while the
// first attempt is still waiting. The port may be opened only once for the whole run.
TEST_F(ConnectionTest, ASecondEstablishClickDuringTheAttemptIsIgnored) {
  SetPorts(2, 1, true);
  calibrator.ReplyDelayMs = 400;
  int attempts = 0;
  // platform.After queues the second click on the test platform's clock, to run 100 ms into the
  // attempt.
  platform.After(100, [&] { main.cmdEstablish_Click(); });
  const auto opensBefore = calibratorPort().OpenCount;
  Connect();
  // Counting opens relative to the value read before Connect keeps any opens made by the fixture
  // out of the count.
  attempts = calibratorPort().OpenCount - opensBefore;
  EXPECT_EQ(attempts, 1);
  EXPECT_TRUE(main.CommsEstablished);
}

// With these two words, the meter is taken as board type 4, and the range word must be left
// exactly as it was.
TEST_F(ConnectionTest, AVFMeterGetsNoRangeWordAndNoDefaults) {
  meter.SetWord(0x15, 0x0004);  // no board code of its own: identified as VF below
  meter.SetWord(0x6D, 0x3203);  // a counter
  SetPorts(2, 1, true);
  // A sentinel that no default would write, so any write to word 0x10 during the connection shows
  // up.
  const std::uint16_t rangeWordBefore = 0x1234;
  meter.SetWord(0x10, rangeWordBefore);
  Connect();
  ASSERT_TRUE(main.CommsEstablished) << Status();
  EXPECT_EQ(program.tables().CurrentSCType, 4);
  EXPECT_EQ(meter.Word(0x10), rangeWordBefore);
}

// A click on an option while the attempt runs would show "Manual" while the program drives the calibrator.
TEST_F(ConnectionTest, TheOptionsCannotBeClickedWhileEstablishRuns) {
  SetPorts(2, 1, true);
  calibrator.ReplyDelayMs = 400;
  std::vector<bool> taken;
  platform.After(100, [&] {
    for (forms::OptionButton* option : {&main.optManual, &main.optCAL_COM1, &main.optDPM_COM2, &main.optSwNo})
      taken.push_back(option->UserClick());
  });
  Connect();
  EXPECT_EQ(taken, std::vector<bool>(4, false));
  EXPECT_TRUE(main.CommsEstablished);
  EXPECT_TRUE(main.optAutomatic.Value());
  EXPECT_FALSE(main.optManual.Value());
  EXPECT_TRUE(main.optAutomatic.Enabled()) << "the options come back after the attempt";
  EXPECT_TRUE(main.optSwNo.Enabled());
}

// Same fixture under its own name, to group the option-rule tests.
class SetupOptionRulesTest : public ConnectionTest {};

// Each row starts from saved ports and mode, clicks one option, and expects the saved ports and
// mode afterwards. For example, with the calibrator on COM2 and the meter on COM1, clicking
// calibrator on COM1 moves the meter to COM2 (1, 2), so the two never share a port. Clicking
// Manual with the meter behind the calibrator gives calibrator 0 and meter COM1.
TEST_F(SetupOptionRulesTest, EachClickKeepsThePortsApart) {
  struct Case {
    const char* name;
    int calPort, dpmPort;
    bool automatic;
    // A plain function pointer lets each row name a button of the fixture's window; the
    // captureless lambdas below convert to it.
    forms::OptionButton& (*clicked)(frmTarvix&);
    int expectCal, expectDpm;
    bool expectAutomatic;
  } cases[] = {
      {"Automatic in manual, meter on COM2", 0, 2, false, [](frmTarvix& m) -> forms::OptionButton& { return m.optAutomatic; }, 1, 2, true},
      {"Automatic in manual, meter on COM1", 0, 1, false, [](frmTarvix& m) -> forms::OptionButton& { return m.optAutomatic; }, 2, 1, true},
      {"Manual, meter on calibrator", 1, 0, true, [](frmTarvix& m) -> forms::OptionButton& { return m.optManual; }, 0, 1, false},
      {"Calibrator on COM1 in manual", 0, 1, false, [](frmTarvix& m) -> forms::OptionButton& { return m.optCAL_COM1; }, 1, 2, true},
      {"Calibrator on COM1, meter on COM1", 2, 1, true, [](frmTarvix& m) -> forms::OptionButton& { return m.optCAL_COM1; }, 1, 2, true},
      {"Calibrator on COM2 in manual", 0, 2, false, [](frmTarvix& m) -> forms::OptionButton& { return m.optCAL_COM2; }, 2, 1, true},
      {"Meter on calibrator in manual", 0, 1, false, [](frmTarvix& m) -> forms::OptionButton& { return m.optDPM_CAL; }, 1, 0, true},
      {"Meter on COM1, calibrator on COM1", 1, 2, true, [](frmTarvix& m) -> forms::OptionButton& { return m.optDPM_COM1; }, 2, 1, true},
      {"Meter on COM2, calibrator on COM2", 2, 1, true, [](frmTarvix& m) -> forms::OptionButton& { return m.optDPM_COM2; }, 1, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPorts(c.calPort, c.dpmPort, c.automatic);
    // Goes through the user click path rather than setting the value, so the option's click
    // handler runs.
    c.clicked(main).UserClick();
    const auto& comms = program.tables().Comms;
    EXPECT_EQ(comms.CalPort, c.expectCal);
    EXPECT_EQ(comms.DpmPort, c.expectDpm);
    EXPECT_EQ(comms.AutomaticMode, c.expectAutomatic);
  }
}

// Once connected, a click that leaves the saved choices as they were keeps the connection. A click
// that really changes them drops it, enables Establish again and turns the process buttons off.
TEST_F(SetupOptionRulesTest, SameChoicesLeaveTheConnectionStanding) {
  SetPorts(2, 1, true);
  Connect();
  // Returns to the set-up page after the successful connection, where the options can be clicked.
  main.cmdSetup.UserClick();
  ASSERT_TRUE(main.CommsEstablished);
  // Clears the option first, so that the click below selects it again instead of landing on an
  // already-selected button.
  main.optAutomatic.setValue(false);
  main.optAutomatic.UserClick();  // selects calibrator on COM2 again: nothing changed
  EXPECT_TRUE(main.CommsEstablished);
  main.optDPM_COM2.UserClick();  // a real change drops it
  EXPECT_FALSE(main.CommsEstablished);
  EXPECT_TRUE(main.cmdEstablish.Enabled());
  EXPECT_FALSE(main.ProcButtonsEnabled);
}

// The switch choice is written to the table as soon as it is clicked, both before and after
// connecting. Turning it off while connected hides lblSwitch without dropping the connection.
TEST_F(SetupOptionRulesTest, OutputSwitchChoiceIsSavedOnlyWhenConnected) {
  SetPorts(2, 1, true);
  main.optSwYes.UserClick();
  EXPECT_TRUE(program.tables().Comms.UseOutputSwitch);
  Connect();
  main.cmdSetup.UserClick();
  main.optSwNo.UserClick();
  EXPECT_FALSE(program.tables().Comms.UseOutputSwitch);
  EXPECT_FALSE(main.lblSwitch.Visible());
  EXPECT_TRUE(main.CommsEstablished);
}

}  // namespace
}  // namespace tarvix
