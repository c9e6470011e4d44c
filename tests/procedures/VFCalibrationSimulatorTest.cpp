#include <cstdlib>

#include "tests/procedures/VFPageFixture.h"

namespace tarvix {
namespace {

using Cells = std::vector<std::string>;

// The VF page with the built-in simulators: readings scatter around 0 and 100000 by the larger limit and 5 more,
// shrinking with every trial. The page's sequence, its limit boxes and its texts are what is looked at here.
class VFCalibrationSimulatorTest : public VFPageFixture {
 protected:
  std::int32_t SimulatedWord(int address) {
    return program.meter().Simulator.SimulatedNvm[static_cast<std::size_t>(address)] & 0xFFFF;
  }
  std::int32_t Cell(int row, int col) { return static_cast<std::int32_t>(text::Val(grid.TextMatrix(row, col))); }
};

TEST_F(VFCalibrationSimulatorTest, TheThreeRangesRunOneAfterTheOther) {
  ConnectSimulatedVF();
  SetLimits("20", "30");
  StartStep(FirstRangeButton);
  // The simulated meter's 4-20 mA gain (2.26) is beyond 2.0: the range starts from its nominal value.
  EXPECT_EQ(SimulatedWord(0xC2), 0x4514);
  EXPECT_EQ(page.lblVFGain.Caption(), "1428F6");

  const char* const highInputs[] = {"20 mA", "1 mA", "10 V"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(main.CurrentButton, FirstRangeButton + k);
    EXPECT_EQ(main.InputText[1], highInputs[k]);
    ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
    const int rows = grid.Rows() - 1;
    EXPECT_TRUE(rows == 2 || rows == 3) << rows;
    float noise = 35;
    for (int row = 1; row <= rows; ++row) {
      EXPECT_LE(std::abs(Cell(row, 3)), noise) << row;
      EXPECT_LE(std::abs(Cell(row, 4) - 100000), noise) << row;
      noise *= 0.8f;
    }
    EXPECT_EQ(page.cmdVFRdyRpt.Caption(), "Repeat");
    EXPECT_EQ(Instruction(), kVFRepeatText);
    EXPECT_NE(main.lblOutput.Caption(), "0.0 V");  // the high input stays applied until Done
    ASSERT_TRUE(page.cmdDone.UserClick());
    EXPECT_EQ(main.lblOutput.Caption(), "0.0 V");
    EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  }
  EXPECT_EQ(main.CurrentButton, 0);
}

// Limits that were never entered keep Ready locked; the boxes take digits only, six at most, and Enter or leaving
// a box commits both limits to the settings.
TEST_F(VFCalibrationSimulatorTest, LimitBoxesTakeDigitsAndCommitThem) {
  ConnectSimulatedVF();
  StartStep(FirstRangeButton);
  forms::TextBox& low = page.txtVFLim(0);
  forms::TextBox& high = page.txtVFLim(1);
  EXPECT_EQ(Instruction(), kVFEnterLimitsText);
  EXPECT_EQ(InstructionBox(), forms::colours::Cyan);
  EXPECT_FALSE(page.cmdVFRdyRpt.Enabled());
  EXPECT_TRUE(low.HasFocus());

  ASSERT_TRUE(low.UserTypeText("2a-0 "));
  EXPECT_EQ(low.Text(), "20");
  ASSERT_TRUE(low.UserType(forms::TextBox::KeyEnter));
  EXPECT_TRUE(high.HasFocus());  // the other box is still empty
  EXPECT_EQ(Instruction(), kVFEnterLimitsText);
  EXPECT_EQ(program.tables().Ini.GetIniValue("VFLimits", "VFLow"), "");  // nothing saved until both are set

  ASSERT_TRUE(high.UserTypeText("1234567"));
  EXPECT_EQ(high.Text(), "123456");
  ASSERT_TRUE(high.UserType(forms::TextBox::KeyBackspace));
  ASSERT_TRUE(high.UserType(forms::TextBox::KeyEnter));
  EXPECT_EQ(program.tables().Settings.VFHigh, "12345");
  EXPECT_EQ(program.tables().Ini.GetIniValue("VFLimits", "VFLow"), "20");
  EXPECT_EQ(program.tables().Ini.GetIniValue("VFLimits", "VFHigh"), "12345");
  EXPECT_EQ(Instruction(), kVFReadyText);
  EXPECT_TRUE(page.cmdVFRdyRpt.Enabled());
  EXPECT_TRUE(page.cmdVFRdyRpt.HasFocus());

  // Enter in an emptied box enters 0.
  ASSERT_TRUE(low.UserClick());
  ASSERT_TRUE(low.UserType(forms::TextBox::KeyBackspace));
  ASSERT_TRUE(low.UserType(forms::TextBox::KeyBackspace));
  ASSERT_TRUE(low.UserType(forms::TextBox::KeyEnter));
  EXPECT_EQ(low.Text(), "0");
  EXPECT_EQ(program.tables().Ini.GetIniValue("VFLimits", "VFLow"), "0");

  // Leaving a box commits it, and the focus goes where the operator sent it; an emptied box gets 0.
  ASSERT_TRUE(low.UserClick());
  ASSERT_TRUE(low.UserTypeText("7"));
  ASSERT_TRUE(high.UserClick());
  EXPECT_TRUE(high.HasFocus());
  EXPECT_EQ(low.Text().size(), 2u);
  EXPECT_EQ(program.tables().Ini.GetIniValue("VFLimits", "VFLow"), low.Text());
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(high.UserType(forms::TextBox::KeyBackspace));
  EXPECT_EQ(high.Text(), "");
  ASSERT_TRUE(low.UserClick());
  EXPECT_TRUE(low.HasFocus());
  EXPECT_EQ(high.Text(), "0");
  EXPECT_EQ(program.tables().Ini.GetIniValue("VFLimits", "VFHigh"), "0");
}

// A limit beyond six digits (a hand-edited settings file) is taken as 999999, in the box and in the run: the
// simulated scatter starts 5 beyond it and shrinks with every trial.
TEST_F(VFCalibrationSimulatorTest, AnOversizedLimitSaturates) {
  ConnectSimulatedVF();
  SetLimits("99999999", "0");
  StartStep(FirstRangeButton);
  EXPECT_EQ(page.txtVFLim(0).Text(), "999999");
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  float noise = 1000004.0f;
  for (int row = 1; row < grid.Rows(); ++row) noise *= 0.8f;
  EXPECT_EQ(program.meter().Simulator.SimReadingNoise, noise);
}

// Without a calibrator the operator is asked for each input, and Done asks for the input to be removed.
TEST_F(VFCalibrationSimulatorTest, ManualModePromptsForEachInputAndTheRemoval) {
  ChooseManualMode();
  ConnectSimulatedVF();
  SetLimits("20", "30");
  StartStep(FirstRangeButton + 2);
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  const std::size_t prompts = platform.MessageBoxes.size();
  EXPECT_EQ(prompts, static_cast<std::size_t>(2 * (grid.Rows() - 1)));
  EXPECT_EQ(platform.MessageBoxes.front().Text, "Apply an accurate input signal of 0 V to the Meter");
  EXPECT_EQ(platform.MessageBoxes.back().Text, "Apply an accurate input signal of 10 V to the Meter");
  ASSERT_TRUE(page.cmdDone.UserClick());
  ASSERT_GT(platform.MessageBoxes.size(), prompts);
  EXPECT_EQ(platform.MessageBoxes[prompts].Text, "Remove any input signal from the meter");
}

}  // namespace
}  // namespace tarvix
