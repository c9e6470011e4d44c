/*
 * Runs the range calibration page against the built-in meter and calibrator simulators with
 * reading noise turned off, so each trial reads exactly what the step expects and every
 * calibration word stays where it started. The tests therefore check the sequence of trials, the
 * page layout, the captions and the message boxes rather than any arithmetic. Each test starts a
 * step, registers WhenLive or timed actions keyed to the grid row being filled, and then clicks
 * Ready. The trial loop runs inside that click until one of the registered actions accepts, resets
 * or stops the series.
 */
#include "tests/procedures/RangePageFixture.h"

namespace tarvix {
namespace {

using Cells = std::vector<std::string>;


// The range page with the built-in simulators: the simulated meter reads what the step expects, so every word
// stays as it is; the page's sequence, layout and texts are what is looked at here.
class RangeCalibrationSimulatorTest : public RangePageFixture {
 protected:
  // The noise is zeroed only after StartStep returns, so every reading taken by the trials that
  // Ready starts is noise-free.
  void StartQuietStep(int k) {
    StartStep(k);
    program.meter().Simulator.SimReadingNoise = 0;
  }
  // Keeps the low 16 bits of the stored entry, so the result compares directly with hex words such
  // as 0x8000.
  std::int32_t SimulatedWord(int address) {
    return program.meter().Simulator.SimulatedNvm[static_cast<std::size_t>(address)] & 0xFFFF;
  }
};

// The "200 mV" step stays on button 14 after Accept, so a second Ready runs another pass on the
// same page.
TEST_F(RangeCalibrationSimulatorTest, DcTwoHundredMillivoltsRunsTwoPassesOnItsPage) {
  ConnectSimulated(0x0001);
  StartQuietStep(14);
  Cells live;
  std::string output, flag, instruction;
  // These captions are sampled during the live reading, while the calibrator is still operating at
  // the test point.
  WhenLive(1, [&] {
    live = RowCells(1);
    output = main.lblOutput.Caption();
    flag = main.lblFlag.Caption();
    instruction = Instruction();
    page.cmdAccept.UserClick();
  });
  page.cmdReady.UserClick();
  // With no noise the current and new readings both equal the desired +80000/-80000, so the word
  // stays 8000 and the turnover and error are both 0.
  EXPECT_EQ(live, (Cells{"1", "+80000\r\n-80000", "+80000\r\n-80000", "8000", "8000", "+80000\r\n-80000", "0", "0"}));
  EXPECT_EQ(output, "200.0 mV");  // the calibrator was left at the test point
  EXPECT_EQ(flag, "WARNING");
  EXPECT_EQ(instruction, kRepeatText);
  EXPECT_EQ(SimulatedWord(0x1F), 0x8000);
  // Once Accept has ended the series, the output is back at 0 V and the flag reads SAFE.
  EXPECT_EQ(main.lblOutput.Caption(), "0.0 V");
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");

  // The second pass on the same step.
  EXPECT_EQ(main.CurrentButton, 14);
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_TRUE(page.cmdReady.Enabled());
  WhenLive(1, [&] {
    live = RowCells(1);
    page.cmdAccept.UserClick();
  });
  page.cmdReady.UserClick();
  // The second pass starts from the same word 8000, because the first pass left the meter's word
  // unchanged.
  EXPECT_EQ(live[3], "8000");
  EXPECT_EQ(main.CurrentButton, 14);
}

// Repeat adds row 2 and Accept ends the series, so the page moves from button 4 ("2 V") to button
// 5 ("20 V"), ready for its own Ready click.
TEST_F(RangeCalibrationSimulatorTest, TurnoverStepAcceptsAndStartsTheNextButton) {
  ConnectSimulated(0x0001);
  StartQuietStep(4);
  Cells first, second;
  WhenLive(1, [&] {
    first = RowCells(1);
    page.cmdRepeat.UserClick();
  });
  WhenLive(2, [&] {
    second = RowCells(2);
    page.cmdAccept.UserClick();
  });
  page.cmdReady.UserClick();
  EXPECT_EQ(first, (Cells{"1", "+80000\r\n-80000", "+80000\r\n-80000", "8948", "8948", "+80000\r\n-80000", "0", "0"}));
  EXPECT_EQ(second, (Cells{"2", "+80000\r\n-80000", "+80000\r\n-80000", "8948", "8948", "+80000\r\n-80000", "0", "0"}));
  EXPECT_EQ(main.CurrentButton, 5);
  EXPECT_EQ(main.InputText[0], "20 V");
  EXPECT_TRUE(page.cmdReady.Enabled());
}

// In simulation the waits only let pending clicks through; a Stop lands in one of them.
TEST_F(RangeCalibrationSimulatorTest, StopInTheMiddleOfATrialResetsThePage) {
  ConnectSimulated(0x0001);
  StartQuietStep(4);
  bool midTrial = false;
  // Five milliseconds after Ready the first trial is still running: row 2 exists, the Stop notice
  // is shown and Repeat is not offered.
  platform.After(5, [&] {
    midTrial = grid.Rows() == 2 && Instruction() == kStopText && !page.cmdRepeat.Enabled();
    EXPECT_TRUE(page.cmdStopReset.UserClick());
  });
  page.cmdReady.UserClick();
  EXPECT_TRUE(midTrial);
  // Stop drops the trial rows back to the header row, returns the instruction to the set-up text
  // and clears the cancel request.
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_EQ(Instruction(), kSetJumpersText);
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  EXPECT_FALSE(program.flags().CancelRequested);
  EXPECT_TRUE(page.cmdReady.Enabled());
}

// Without a calibrator the operator is asked to apply each polarity and to remove the input at the end.
TEST_F(RangeCalibrationSimulatorTest, ManualModePromptsForEachPolarityAndTheRemoval) {
  // Manual mode is chosen before connecting. Each polarity then becomes a prompt box instead of a
  // calibrator command.
  ChooseManualMode();
  ConnectSimulated(0x0001);
  StartQuietStep(4);
  WhenLive(1, [&] { page.cmdAccept.UserClick(); });
  page.cmdReady.UserClick();
  std::vector<std::pair<std::string, std::string>> boxes;
  for (const auto& box : platform.MessageBoxes) boxes.emplace_back(box.Text, box.Title);
  using Box = std::pair<std::string, std::string>;
  // The prompts ask for 2 V, then -2 V, then 2 V again for the turnover read-back, and finally for
  // the input to be removed.
  EXPECT_EQ(boxes, (std::vector<Box>{
                       {"Apply an accurate input signal of 2 V to the Meter", "Apply Input Signal"},
                       {"Apply an accurate input signal of -2 V to the Meter", "Apply Input Signal"},
                       {"Apply an accurate input signal of 2 V to the Meter", "Apply Input Signal"},
                       {"Remove any input signal from the meter", "Remove Input"},
                   }));
  EXPECT_EQ(main.CurrentButton, 5);
}

TEST_F(RangeCalibrationSimulatorTest, PageLayoutFollowsThePhase) {
  ConnectSimulated(0x0001);
  StartQuietStep(14);
  // Before a trial Ready sits at 490 twips and Repeat is parked off-page at -12000. Stop is shown
  // but disabled.
  EXPECT_EQ(page.cmdReady.Left(), 490);
  EXPECT_EQ(page.cmdReady.Top(), 1250);
  EXPECT_EQ(page.cmdRepeat.Left(), -12000);
  EXPECT_EQ(page.cmdStopReset.Caption(), "Stop");
  EXPECT_FALSE(page.cmdStopReset.Enabled());
  EXPECT_FALSE(page.cmdAccept.Enabled());

  // The instruction centred left of the wiring diagram in the top band, its box 100 twips around it.
  const forms::Label& label = main.lblInst(0);
  const forms::Shape& box = main.shpInst(0);
  EXPECT_EQ(Instruction(), kSetJumpersText);
  EXPECT_EQ(box.FillColor(), colours::Cyan);
  // The label is centred in the band left of the wiring diagram. For example, with the band 5000
  // twips wide and the label 3000 wide, Left is (5000 - 3000) / 2 = 1000, rounded half to even.
  EXPECT_EQ(label.Left(), static_cast<forms::Twips>(text::RoundHalfEven(
                              (main.fraInputs.Left() - frmTarvix::PageLeft - label.Width()) / 2.0)));
  EXPECT_EQ(label.Top(), static_cast<forms::Twips>(text::RoundHalfEven((1075 - label.Height()) / 2.0)));
  // The box extends 100 twips past the label on every side, so it is 200 twips wider and taller
  // than the label.
  EXPECT_EQ(box.Left(), label.Left() - 100);
  EXPECT_EQ(box.Top(), label.Top() - 100);
  EXPECT_EQ(box.Width(), label.Width() + 200);
  EXPECT_EQ(box.Height(), label.Height() + 200);
  EXPECT_LT(box.Left() + box.Width(), main.fraInputs.Left() - frmTarvix::PageLeft);
  EXPECT_EQ(main.lblInst(1).Left(), -12000);
  EXPECT_EQ(grid.Height(), 4224);

  const Cells headers = {"", "Desired\r\nReading", "Current\r\nReading", "Current\r\nCalib", "New\r\nCalib",
                         "New\r\nReading", "Turnover", "Error"};
  EXPECT_EQ(RowCells(0), headers);
  for (int c = 0; c < grid.Cols(); ++c) EXPECT_EQ(grid.ColAlignment(c), forms::Alignment::Center) << c;

  WhenLive(1, [&] {
    // In the live phase Ready and Repeat swap places. Stop becomes Reset, and the procedure
    // buttons stay disabled until the series ends.
    EXPECT_EQ(page.cmdReady.Left(), -12000);
    EXPECT_EQ(page.cmdRepeat.Left(), 490);
    EXPECT_TRUE(page.cmdRepeat.HasFocus());
    EXPECT_EQ(page.cmdStopReset.Caption(), "Reset");
    EXPECT_EQ(grid.RowHeight(1), main.CalGridTurnoverRowHeight);
    EXPECT_TRUE(RowHighlighted(1));
    EXPECT_FALSE(main.ProcButtonsEnabled);
    page.cmdStopReset.UserClick();
  });
  page.cmdReady.UserClick();
  EXPECT_TRUE(main.ProcButtonsEnabled);

  // A unipolar step has seven columns.
  StartQuietStep(2);
  EXPECT_EQ(RowCells(0), (Cells{"", "Desired\r\nReading", "Current\r\nReading", "Current\r\nCalib", "New\r\nCalib",
                                "New\r\nReading", "Error"}));
  // A unipolar step has no Turnover column, so its seven widths end with the Error column.
  const forms::Twips widths[] = {450, 1650, 1650, 1210, 1210, 1650, 1200};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(grid.ColWidth(c), widths[c]) << c;
}

TEST_F(RangeCalibrationSimulatorTest, Ac3CableNoteIsShownOnceForEachCable) {
  // Connecting with 0x0022 selects SC type 6. On this type the set-up instruction also carries a
  // cable note.
  ConnectSimulated(0x0022);
  ASSERT_EQ(program.tables().CurrentSCType, 6);
  StartQuietStep(3);  // "GND", range 0: the two-pin cable on the voltage pins
  const forms::Label& note = main.lblInst(1);
  EXPECT_EQ(note.Caption(),
            "Verify that the 2-pin cable is connected between\r\nthe Calibrator's Voltage pins and the AC board.");
  EXPECT_EQ(note.Left(), static_cast<forms::Twips>(text::RoundHalfEven((9560 - note.Width()) / 2.0)));
  EXPECT_GT(note.Top(), 2000 + 2000);  // beneath the shortened grid
  EXPECT_EQ(main.shpInst(1).Left(), note.Left() - 100);
  // While the note shows, the grid shrinks to 2000 twips so that the note fits beneath it.
  EXPECT_EQ(grid.Height(), 2000);

  StartQuietStep(4);  // "200 mV", the same cable
  // The note is hidden for a step that uses the same cable as the step before it, and the grid
  // returns to 4224 twips.
  EXPECT_EQ(note.Left(), -12000);
  EXPECT_EQ(main.shpInst(1).Left(), -12000);
  EXPECT_EQ(grid.Height(), 4224);

  StartQuietStep(5);  // "2 V" needs the four-pin cable
  EXPECT_EQ(note.Caption(),
            "Verify that the 4-pin cable is connected between\r\nthe Calibrator's Voltage pins and the AC board.");
  WhenLive(1, [&] {
    // A changed cable's note shows only alongside the set-up instruction, not during the live
    // reading.
    EXPECT_EQ(note.Left(), -12000);  // only with the set-up instruction
    EXPECT_EQ(grid.Height(), 4224);
    page.cmdStopReset.UserClick();
  });
  page.cmdReady.UserClick();
}

TEST_F(RangeCalibrationSimulatorTest, ManyTrialsScrollTheNewestRowIntoView) {
  ConnectSimulated(0x0001);
  StartQuietStep(2);  // "GND", unipolar
  ASSERT_EQ(page.CalGridVisibleRows, 12);
  std::vector<int> topRows;
  // Each live row records the grid's top row and then repeats, until row 14 is reached and Reset
  // ends the series.
  std::function<void()> next = [&] {
    const int row = grid.Rows() - 1;
    topRows.push_back(grid.TopRow());
    EXPECT_TRUE(RowHighlighted(row));
    if (row == 14) {
      page.cmdStopReset.UserClick();
      return;
    }
    page.cmdRepeat.UserClick();
    WhenLive(row + 1, next);
  };
  WhenLive(1, next);
  page.cmdReady.UserClick();
  // With 12 visible rows, rows 1 to 12 fit from top row 1. Row 13 scrolls the top to 2 and row 14
  // scrolls it to 3.
  EXPECT_EQ(topRows, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3}));
}

}  // namespace
}  // namespace tarvix
