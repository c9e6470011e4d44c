/*
 * Tests the calibrator simulator on its own and the calibrator link running on it with no
 * hardware. SimulateCalibratorCommand takes one command string and fills reply. An output command
 * followed by OPER or STBY sets the state that "OPER?" and "OUT?" later report. The "OUT?" reply
 * is comma-separated, with the value in base units first and the unit second, and it keeps a
 * decimal point even under a decimal-comma locale. The last test checks that establish, apply and
 * standby reach the simulator and the output panel without opening or writing the port.
 */
#include "links/CalibratorSimulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Text.h"
#include "tests/links/CalibratorFixture.h"
#include "tests/support/DecimalCommaLocale.h"

namespace tarvix {
namespace {

// The simulator's "OUT?" answer after an output command with the given setting.
struct SimulatedOutputCase {
  const char* setting;
  const char* mode;
  double value;
  const char* unit;
  const char* operState;
};

TEST(CalibratorSimulatorTest, AnswersTheOutputAndOperateQueries) {
  // Prefixed units are scaled to base units, so "200 mV" gives 0.2 V and "20 KOHM" gives 20000
  // OHM. Only the STBY case reports operate state "0".
  const SimulatedOutputCase cases[] = {
      {"200 mV", "OPER", 0.2, "V", "1"},         {"20 KOHM", "OPER", 20000, "OHM", "1"},
      {"0 V, 0 Hz", "STBY", 0, "V", "0"},        {"20 mA", "OPER", 0.02, "A", "1"},
      {"1356.4 FAR", "OPER", 1356.4, "FAR", "1"}, {"0 CEL", "OPER", 0, "CEL", "1"},
      {"-2 V, 300 Hz", "OPER", -2, "V", "1"},    {"387.55 OHM", "OPER", 387.55, "OHM", "1"},
      {"5 A", "OPER", 5, "A", "1"},
  };
  for (const auto& c : cases) {
    // A fresh simulator per case keeps the output and operate state from carrying over between
    // cases.
    CalibratorSimulator simulator;
    std::string reply;
    simulator.SimulateCalibratorCommand(std::string("OUT ") + c.setting + " ; " + c.mode + " ; *WAI", reply);
    EXPECT_EQ(reply, "");
    simulator.SimulateCalibratorCommand("OPER?", reply);
    EXPECT_EQ(reply, c.operState) << c.setting;
    simulator.SimulateCalibratorCommand("OUT?", reply);
    // The tolerance is 1e-9 absolute plus 1e-4 relative, which allows for the five significant
    // digits of a reply such as "2.0000E-01".
    EXPECT_NEAR(text::Val(reply), c.value, 1e-9 + 1e-4 * std::abs(c.value)) << c.setting;
    const auto first = reply.find(',');
    // Takes the text between the first and second commas, which is the unit field.
    EXPECT_EQ(reply.substr(first + 1, reply.find(',', first + 1) - first - 1), c.unit) << c.setting;
  }
}

TEST(CalibratorSimulatorTest, ReplyLayoutAndTheCommandsWithoutAnswer) {
  CalibratorSimulator simulator;
  std::string reply;
  simulator.SimulateCalibratorCommand("ERR?", reply);
  EXPECT_EQ(reply, "0,\"No Error\"");
  simulator.SimulateCalibratorCommand("OUT  200 mV ; OPER ; *WAI ", reply);
  // Spaces around the setting are trimmed, and the "; OPER ; *WAI" tail is kept in the stored
  // output.
  EXPECT_EQ(simulator.SimCalOutput, "200 mV ; OPER ; *WAI");
  for (const char* command : {"*RST ; *CLS", "REMOTE", "LOCAL", "TSENS_TYPE TC", "ZCOMP WIRE4", "UUT_FLUSH"}) {
    simulator.SimulateCalibratorCommand(command, reply);
    EXPECT_EQ(reply, "0,\"No Error\"") << command;
  }
  simulator.SimulateCalibratorCommand("OUT?", reply);
  // The 200 mV set earlier is still reported, so none of the commands in the loop, "*RST"
  // included, changed the output.
  EXPECT_EQ(reply, "2.0000E-01,V,0E+00,0,0.00E+00");
}

TEST(CalibratorSimulatorTest, TheOutputReplyKeepsItsDecimalPointUnderADecimalCommaLocale) {
  const testing::DecimalCommaLocale german;
  ASSERT_TRUE(german.Active()) << "the de_DE locale could not be built";
  CalibratorSimulator simulator;
  std::string reply;
  // The expected replies fix the exact layout, including exponents written without a sign for
  // positive powers and the sign kept for a negative value.
  const std::pair<const char*, const char*> cases[] = {{"OUT 200 mV", "2.0000E-01,V,0E+00,0,0.00E+00"},
                                                        {"OUT 20 KOHM", "2.0000E04,OHM,0E+00,0,0.00E+00"},
                                                        {"OUT -1356.4 FAR", "-1.3564E03,FAR,0E+00,0,0.00E+00"}};
  for (const auto& [command, expected] : cases) {
    simulator.SimulateCalibratorCommand(command, reply);
    simulator.SimulateCalibratorCommand("OUT?", reply);
    EXPECT_EQ(reply, expected) << command;
  }
}

using CalibratorSimulationTest = CalibratorFixture;

TEST_F(CalibratorSimulationTest, TheLinkRunsOnTheSimulatorWithoutThePort) {
  // With no hardware present the link uses the simulator. With delays off, the whole run stays
  // under 100 ms of simulated time.
  flags.HardwarePresent = false;
  waits.DelaysEnabled = false;
  EXPECT_EQ(link.EstablishCalibrator().Number, 0);
  link.ApplyInputSignal("200 mV");
  EXPECT_EQ(link.Simulator.SimCalOperState, "1");
  link.StandbyCalibrator();
  EXPECT_EQ(link.Simulator.SimCalOperState, "0");
  // The panel records two outputs: the applied 0.2 V and then the zero set by standby.
  ASSERT_EQ(panel.Outputs.size(), 2u);
  EXPECT_DOUBLE_EQ(panel.Outputs[0].Value, 0.2);
  EXPECT_EQ(panel.Outputs[0].Units, "V");
  EXPECT_DOUBLE_EQ(panel.Outputs[1].Value, 0);
  EXPECT_TRUE(link.CalOutputSafe);
  EXPECT_EQ(line().OpenCount, 0);
  EXPECT_EQ(line().Written, "");
  EXPECT_LT(platform.Now(), 100);
}

}  // namespace
}  // namespace tarvix
