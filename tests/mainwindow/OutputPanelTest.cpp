#include <gtest/gtest.h>

#include "mainwindow/frmTarvix.h"
#include "tests/support/ConnectedProgram.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;

TEST(OutputPanelTest, TextAndSafetyLevelOfEachOutput) {
  struct Case {
    double value;
    const char* units;
    const char* text;
    int level;
  } cases[] = {
      {0.2, "V", "200.0 mV", 1},        {0.0015, "V", "1.5 mV", 0},        {0, "V", "0.0 V", 0},
      {10, "V", "10.0 V", 1},           {19.99, "V", "20.0 V", 1},        {20, "V", "20.0 V", 2},
      {100, "V", "100.0 V", 2},         {1, "A", "1.0 A", 1},               {5, "A", "5.0 A", 2},
      {0.02, "A", "20.0 mA", 1},        {0.002, "A", "2.0 mA", 1},          {0.0019, "A", "1.9 mA", 0},
      {2000, "OHM", "2.0 kOhm", 0},     {2, "KOHM", "2.0 kOhm", 0},         {200, "OHM", "200.0 Ohm", 0},
      {100, "CEL", "100.0 \xC2\xB0" "C", 0}, {-40, "FAR", "-40.0 \xC2\xB0" "F", 0},
      {1000, "V", "1.0 kV", 2},         {1500, "V", "1.5 kV", 2},           {-0.2, "V", "-200.0 mV", 1},
      {200, "mV", "200.0 mV", 1},       {1.5, "mV", "1.5 mV", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + c.units);
    EXPECT_EQ(frmTarvix::OutputText(c.value, c.units), c.text);
    EXPECT_EQ(frmTarvix::SafetyLevelOf(c.value, c.units), c.level);
  }
}

TEST(OutputPanelTest, FlagFollowsTheLevelAndAssumedMarksManualMode) {
  testing::ProgramWithInstruments p;
  p.program.tables().Comms.AutomaticMode = false;
  p.main.ShowCalOutput(100, "V");
  EXPECT_EQ(p.main.lblOutput.Caption(), "100.0 V");
  EXPECT_EQ(p.main.lblFlag.Caption(), "DANGER");
  EXPECT_EQ(p.main.shpFlag.FillColor(), colours::Red);
  EXPECT_TRUE(p.main.lblAssumed.Visible());
  p.program.tables().Comms.AutomaticMode = true;
  p.main.ShowCalOutput(10, "V");
  EXPECT_EQ(p.main.lblFlag.Caption(), "WARNING");
  EXPECT_EQ(p.main.shpFlag.FillColor(), colours::Yellow);
  EXPECT_FALSE(p.main.lblAssumed.Visible());
  p.main.ShowSafetyFlag(7);  // no such level: nothing changes
  EXPECT_EQ(p.main.lblFlag.Caption(), "WARNING");
}

// The calibrator falls silent while operating at 10 V: the panel must not say "0 V" and SAFE after the standby.
TEST(OutputPanelTest, AnUnconfirmedStandbyShowsTheOutputAsUnknownInTheWarningColour) {
  testing::ProgramWithInstruments p;
  p.main.cmdEstablish.UserClick();
  ASSERT_TRUE(p.main.CommsEstablished);
  p.main.ApplyCalibratorSignal("10 V");
  p.calibrator.Silent = true;
  p.program.calibrator().StandbyCalibrator();
  EXPECT_EQ(p.main.lblOutput.Caption(), "Unknown");
  EXPECT_EQ(p.main.lblFlag.Caption(), "WARNING");
  EXPECT_EQ(p.main.shpFlag.FillColor(), colours::Yellow);
}

// While a change waits for its confirmation the requested setting is shown at the higher hazard of the old output
// and the new, and never SAFE; the confirmation then shows the output at its own level.
TEST(OutputPanelTest, AChangeNotYetConfirmedShowsTheHigherHazardAndNeverSafe) {
  struct Case {
    const char* name;
    double before;
    const char* beforeUnits;
    double requested;
    const char* requestedUnits;
    const char* text;
    const char* flag;
  } cases[] = {
      {"safe to 660 V", 0, "V", 660, "V", "660.0 V", "DANGER"},
      {"660 V to safe", 660, "V", 0, "V", "0.0 V", "DANGER"},
      {"safe to safe", 0, "V", 0, "V", "0.0 V", "WARNING"},
      {"millivolts to a resistance", 0.2, "V", 20, "KOHM", "20.0 kOhm", "WARNING"},
      {"20 V to 2 V", 20, "V", 2, "V", "2.0 V", "DANGER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ProgramWithInstruments p;
    p.main.ShowCalOutput(c.before, c.beforeUnits);
    p.main.ShowCalOutputPending(c.requested, c.requestedUnits);
    EXPECT_EQ(p.main.lblOutput.Caption(), c.text);
    EXPECT_EQ(p.main.lblFlag.Caption(), c.flag);
    p.main.ShowCalOutput(c.requested, c.requestedUnits);
    const char* levels[] = {"SAFE", "WARNING", "DANGER"};
    EXPECT_EQ(p.main.lblFlag.Caption(), levels[frmTarvix::SafetyLevelOf(c.requested, c.requestedUnits)]);
  }
}

// The calibrator obeys but no longer answers: from the moment 660 V is sent the panel says DANGER, and once the
// request is given up it says Unknown, never the SAFE of the earlier output.
TEST(OutputPanelTest, AnOutputTheCalibratorNeverConfirmsIsNeverShownSafe) {
  testing::ProgramWithInstruments p;
  p.main.cmdEstablish.UserClick();
  ASSERT_TRUE(p.main.CommsEstablished);
  p.main.ApplyCalibratorSignal("2 V");
  p.program.calibrator().RemoveInputSignal();
  ASSERT_EQ(p.main.lblFlag.Caption(), "SAFE");
  p.calibrator.Silent = true;
  std::string flagWhileWaiting;
  p.platform.After(19000, [&] { flagWhileWaiting = p.main.lblOutput.Caption() + " " + p.main.lblFlag.Caption(); });
  p.main.ApplyCalibratorSignal("660 V");
  EXPECT_EQ(flagWhileWaiting, "660.0 V DANGER");
  EXPECT_EQ(p.main.lblOutput.Caption(), "Unknown");
  EXPECT_EQ(p.main.lblFlag.Caption(), "WARNING");

  // The line dies at 660 V; a 0 V request then is not confirmed either.
  p.calibratorPort().Vanish("The device is gone");
  p.main.ApplyCalibratorSignal("0 V");
  EXPECT_TRUE(p.calibrator.Operating);
  EXPECT_EQ(p.main.lblOutput.Caption(), "Unknown");
  EXPECT_EQ(p.main.lblFlag.Caption(), "WARNING");
}

TEST(OutputPanelTest, ResistanceSettingsAlsoSendFourWireCompensation) {
  testing::ProgramWithInstruments p;
  p.main.cmdEstablish.UserClick();
  ASSERT_TRUE(p.main.CommsEstablished);
  p.calibrator.Commands.clear();
  p.main.ApplyCalibratorSignal("2 V");
  for (const auto& c : p.calibrator.Commands) EXPECT_EQ(c.find("ZCOMP"), std::string::npos) << c;
  p.main.ApplyCalibratorSignal("200 OHM");
  bool fourWire = false;
  for (const auto& c : p.calibrator.Commands) fourWire = fourWire || c.find("WIRE4") != std::string::npos;
  EXPECT_TRUE(fourWire);
}

class SimulationToggleTest : public ::testing::Test, public testing::ProgramWithInstruments {};

TEST_F(SimulationToggleTest, CaptionClickSwitchesToTheSimulatorsAndBack) {
  main.lblCalOut.UserClick();
  EXPECT_FALSE(program.flags().HardwarePresent);
  EXPECT_FALSE(program.waits().DelaysEnabled);
  EXPECT_TRUE(main.shpSim.Visible());
  EXPECT_TRUE(main.lblSim.Visible());
  EXPECT_EQ(main.fraSim.Top(), 7000);
  EXPECT_EQ(main.fraSim.Height(), 900);
  main.lblCalOut.UserClick();
  EXPECT_TRUE(program.flags().HardwarePresent);
  EXPECT_TRUE(program.waits().DelaysEnabled);
  EXPECT_FALSE(main.shpSim.Visible());
  EXPECT_EQ(main.fraSim.Top(), 7150);
}

TEST_F(SimulationToggleTest, SimulatedMeterConnectsWithoutTrafficAndTheToggleIsThenLocked) {
  main.lblCalOut.UserClick();
  Connect();
  EXPECT_TRUE(main.CommsEstablished);
  EXPECT_EQ(main.lblStatus.Caption(), "Communications established  --  Calibrator on COM2 and DPM on COM1");
  EXPECT_TRUE(meterPort().Written.empty());
  EXPECT_TRUE(calibratorPort().Written.empty());
  main.lblCalOut.UserClick();
  EXPECT_FALSE(program.flags().HardwarePresent);
}

TEST_F(SimulationToggleTest, SimulationMarkOpensTheBoardDialogWithTheKindFrame) {
  main.lblCalOut.UserClick();
  bool kindFrameShown = false;
  platform.OnNextModal([&](forms::Form&) {
    auto& dlg = main.SCTypeDialog();
    kindFrameShown = dlg.fraMeter.Visible();
    dlg.optSC(2).UserClick();  // LC
    dlg.OKButton.UserClick();
  });
  main.lblSim.UserClick();
  EXPECT_TRUE(kindFrameShown);
  EXPECT_EQ(program.meter().MeterSCType, 2);
  Connect();
  EXPECT_EQ(main.tabCalib.Tab(), 2);
  EXPECT_EQ(main.cmdCalib(0).Caption(), "Init NVM");
}

}  // namespace
}  // namespace tarvix
