#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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

// While a change waits for its confirmation the value stays the last one confirmed (a requested value is not on the
// terminals yet), at the higher hazard of the old output and the new, and never SAFE; a change never confirmed leaves
// "Unknown" at the highest level of every setting sent since the last confirmation, which alone shows the output at
// its own level.
TEST(OutputPanelTest, AnUnconfirmedChangeShowsTheHighestHazardSinceTheLastConfirmation) {
  enum Call { Confirmed, Pending, Unknown };
  struct Step {
    Call call;
    double value;
    const char* units;
    const char* shown;  // caption and flag after the call
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"safe to 660 V", {{Confirmed, 0, "V", "0.0 V SAFE"}, {Pending, 660, "V", "0.0 V DANGER"},
                         {Confirmed, 660, "V", "660.0 V DANGER"}}},
      {"660 V to safe", {{Confirmed, 660, "V", "660.0 V DANGER"}, {Pending, 0, "V", "660.0 V DANGER"},
                         {Confirmed, 0, "V", "0.0 V SAFE"}}},
      {"a standby from 200 V, confirmed", {{Confirmed, 200, "V", "200.0 V DANGER"},
                                           {Pending, 0, "V", "200.0 V DANGER"}, {Confirmed, 0, "V", "0.0 V SAFE"}}},
      {"a standby from 200 V never confirmed",
       {{Confirmed, 200, "V", "200.0 V DANGER"}, {Pending, 0, "V", "200.0 V DANGER"},
        {Unknown, 0, "", "Unknown DANGER"}}},
      {"safe to safe", {{Confirmed, 0, "V", "0.0 V SAFE"}, {Pending, 0, "V", "0.0 V WARNING"},
                        {Confirmed, 0, "V", "0.0 V SAFE"}}},
      {"millivolts to a resistance", {{Confirmed, 0.2, "V", "200.0 mV WARNING"},
                                      {Pending, 20, "KOHM", "200.0 mV WARNING"},
                                      {Confirmed, 20, "KOHM", "20.0 kOhm SAFE"}}},
      {"20 V to 2 V", {{Confirmed, 20, "V", "20.0 V DANGER"}, {Pending, 2, "V", "20.0 V DANGER"},
                       {Confirmed, 2, "V", "2.0 V WARNING"}}},
      {"660 V never confirmed, then a standby confirmed",
       {{Confirmed, 0, "V", "0.0 V SAFE"}, {Pending, 660, "V", "0.0 V DANGER"}, {Unknown, 0, "", "Unknown DANGER"},
        {Pending, 0, "V", "Unknown DANGER"}, {Unknown, 0, "", "Unknown DANGER"}, {Pending, 0, "V", "Unknown DANGER"},
        {Confirmed, 0, "V", "0.0 V SAFE"}}},
      {"660 V never confirmed, then 2 V confirmed",
       {{Confirmed, 0, "V", "0.0 V SAFE"}, {Pending, 660, "V", "0.0 V DANGER"}, {Unknown, 0, "", "Unknown DANGER"},
        {Pending, 2, "V", "Unknown DANGER"}, {Confirmed, 2, "V", "2.0 V WARNING"},
        {Unknown, 0, "", "Unknown WARNING"}}},
      {"a standby from 660 V never confirmed",
       {{Confirmed, 660, "V", "660.0 V DANGER"}, {Pending, 0, "V", "660.0 V DANGER"},
        {Unknown, 0, "", "Unknown DANGER"}}},
      {"10 V never confirmed", {{Confirmed, 0, "V", "0.0 V SAFE"}, {Pending, 10, "V", "0.0 V WARNING"},
                                {Unknown, 0, "", "Unknown WARNING"}, {Pending, 0, "V", "Unknown WARNING"},
                                {Confirmed, 0, "V", "0.0 V SAFE"}}},
      // Nothing is confirmed before the first change after start-up: the value box stays as empty as start-up left it.
      {"a first change after start-up", {{Pending, 200, "V", " DANGER"}, {Confirmed, 200, "V", "200.0 V DANGER"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ProgramWithInstruments p;
    for (const auto& step : c.steps) {
      switch (step.call) {
        case Confirmed:
          p.main.ShowCalOutput(step.value, step.units);
          break;
        case Pending:
          p.main.ShowCalOutputPending(step.value, step.units);
          break;
        case Unknown:
          p.main.ShowCalOutputUnknown();
          break;
      }
      EXPECT_EQ(p.main.lblOutput.Caption() + " " + p.main.lblFlag.Caption(), step.shown);
    }
  }
}

// The calibrator obeys but no longer answers: from the moment 660 V is sent the panel says DANGER beside the 0 V it
// last confirmed, and once the request is given up it says Unknown, still DANGER, never the SAFE of the earlier output.
TEST(OutputPanelTest, AnOutputTheCalibratorNeverConfirmsKeepsItsHazard) {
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
  EXPECT_EQ(flagWhileWaiting, "0.0 V DANGER");
  EXPECT_EQ(p.main.lblOutput.Caption(), "Unknown");
  EXPECT_EQ(p.main.lblFlag.Caption(), "DANGER");

  // The line dies at 660 V; a 0 V request then is not confirmed either, and 660 V stays on the terminals: the
  // requested 0 V is never shown.
  p.calibratorPort().Vanish("The device is gone");
  std::set<std::string> shownWhileWaiting;
  p.platform.EveryPass = [&] { shownWhileWaiting.insert(p.main.lblOutput.Caption() + " " + p.main.lblFlag.Caption()); };
  p.main.ApplyCalibratorSignal("0 V");
  p.platform.EveryPass = nullptr;
  EXPECT_EQ(shownWhileWaiting, (std::set<std::string>{"Unknown DANGER"}));
  EXPECT_TRUE(p.calibrator.Operating);
  EXPECT_EQ(p.main.lblOutput.Caption(), "Unknown");
  EXPECT_EQ(p.main.lblFlag.Caption(), "DANGER");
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
