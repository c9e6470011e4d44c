#include "tests/procedures/RangePageFixture.h"

namespace tarvix {
namespace {

using Cells = std::vector<std::string>;
using Lines = std::vector<std::string>;

constexpr const char* kClampedText = "Required correction exceeds allowable range";

// The range page against the wire-level meter and calibrator. The meter's reading follows the calibrator's output
// and the word under calibration, so each trial's word is the one the arithmetic must give from what was read.
class RangeCalibrationEmulatorTest : public RangePageFixture {
 protected:
  CalibrationWords& model() { return program.tables().CalibWords; }
};

// DC "200 mV" is a turnover step (its test point and the negative of it); Accept keeps it on its page for a
// further pass, which starts from the word really in the meter.
TEST_F(RangeCalibrationEmulatorTest, DcTwoHundredMillivoltsConvergesLearnsAndRunsAgain) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x1F, 0.2, 30000);
  StartStep(14);  // "200 mV"
  EXPECT_EQ(main.CurrentStepCode, 4);
  EXPECT_TRUE(main.fraCalib(4).Visible());
  EXPECT_TRUE(page.TurnoverMode);
  EXPECT_EQ(main.CurrentCalWord, "8000");
  EXPECT_EQ(main.InputText[0], "200 mV");
  EXPECT_EQ(main.InputText[1], "-200 mV");
  EXPECT_EQ(meter.Word(0x10) & 0xFF, 0x60);  // the step's range code
  EXPECT_TRUE(page.cmdReady.HasFocus());
  EXPECT_EQ(Instruction(), kSetJumpersText);

  Cells live;
  WhenLive(1, [&] {
    live = RowCells(1);
    model().SetCalValue(0, 0x1F, "7000");
    EXPECT_TRUE(page.cmdAccept.UserClick());
  });
  ASSERT_TRUE(page.cmdReady.UserClick());
  EXPECT_EQ(live, (Cells{"1", "+80000\r\n-80000", "+80854\r\n-80854", "8000", "752F", "+80000\r\n-80000", "0", "0"}));
  EXPECT_EQ(WordWrites(0x1F), Lines{"W11F752F"});
  EXPECT_EQ(meter.Word(0x1F), 0x752F);
  EXPECT_NEAR(model().GetGain(0, 0x1F), 3.22764, 1e-5);  // a tenth of the way to (752F - 8000) / (80000 - 80854)
  EXPECT_EQ(model().GetCalValue(0, 0x1F), "7085");        // a tenth of the way from 7000 to 752F
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_EQ(OutputCommands(),
            (Lines{"OUT 200 mV ; OPER", "OUT -200 mV ; OPER", "OUT 200 mV ; OPER", "OUT 0 V ; STBY"}));

  // The same step again, with a fresh grid and the word now in the meter.
  EXPECT_EQ(main.CurrentButton, 14);
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_EQ(Instruction(), kSetJumpersText);
  EXPECT_TRUE(page.cmdReady.Enabled());
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_EQ(main.CurrentCalWord, "752F");

  FollowCalibrator(0x1F, 0.2, 29000);  // the meter has drifted
  WhenLive(1, [&] {
    live = RowCells(1);
    page.cmdAccept.UserClick();
  });
  page.cmdReady.UserClick();
  EXPECT_EQ(live, (Cells{"1", "+80000\r\n-80000", "+80309\r\n-80309", "752F", "7149", "+80000\r\n-80000", "0", "0"}));
  EXPECT_EQ(meter.Word(0x1F), 0x7149);
  EXPECT_FALSE(platform.ScriptPending());
}

// DC "2 V": s, -s with "CZ" between; the new word read back at -s, then at s again; a later trial first re-reads
// the polarity the calibrator is at and then switches. Accept moves on to the next button of the sequence.
TEST_F(RangeCalibrationEmulatorTest, TurnoverStepReadsBothPolaritiesAndMovesToTheNextStep) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x20, 2.0, 33000, 10);
  StartStep(4);  // "2 V"
  EXPECT_EQ(grid.Cols(), 8);
  EXPECT_EQ(grid.TextMatrix(0, 6), "Turnover");
  EXPECT_EQ(grid.TextMatrix(0, 7), "Error");
  EXPECT_EQ(grid.ColWidth(1), 1490);
  EXPECT_EQ(page.CalGridRowHeightInUse, main.CalGridTurnoverRowHeight);

  Cells first, second;
  Lines outputsAfterFirst;
  int zeroCommandsAfterFirst = 0;
  WhenLive(1, [&] {
    first = RowCells(1);
    outputsAfterFirst = OutputCommands();
    zeroCommandsAfterFirst = CommandCount("CZ");
    EXPECT_EQ(Instruction(), kRepeatText);
    EXPECT_EQ(InstructionBox(), colours::Cyan);
    EXPECT_TRUE(page.cmdRepeat.UserClick());
  });
  WhenLive(2, [&] {
    second = RowCells(2);
    EXPECT_TRUE(RowHighlighted(2));
    EXPECT_FALSE(RowHighlighted(1));
    page.cmdAccept.UserClick();
  });
  page.cmdReady.UserClick();

  EXPECT_EQ(first, (Cells{"1", "+80000\r\n-80000", "+80664\r\n-80644", "8948", "80E7", "+80010\r\n-79990", "10", "0"}));
  EXPECT_EQ(outputsAfterFirst, (Lines{"OUT 2 V ; OPER", "OUT -2 V ; OPER", "OUT 2 V ; OPER"}));
  EXPECT_EQ(zeroCommandsAfterFirst, 2);
  EXPECT_EQ(second, (Cells{"2", "+80000\r\n-80000", "+80010\r\n-79990", "80E7", "80E7", "+80010\r\n-79990", "10", "0"}));
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 2 V ; OPER", "OUT -2 V ; OPER", "OUT 2 V ; OPER", "OUT -2 V ; OPER",
                                     "OUT 0 V ; STBY"}));
  EXPECT_EQ(CommandCount("CZ"), 3);
  EXPECT_EQ(meter.Word(0x20), 0x80E7);
  EXPECT_NEAR(model().GetGain(0, 0x20), 3.34298, 1e-5);

  // The next procedure button: "20 V", set up and waiting for Ready.
  EXPECT_EQ(main.CurrentButton, 5);
  EXPECT_EQ(main.CurrentStepCode, 6);
  EXPECT_EQ(meter.Word(0x10) & 0xFF, 0x62);
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_TRUE(page.cmdReady.Enabled());
  EXPECT_EQ(main.InputText[0], "20 V");
}

// A zero step: signed word, secant arithmetic from the learned slope, then from the two trials.
TEST_F(RangeCalibrationEmulatorTest, ZeroStepWalksTheSecantThroughNegativeWords) {
  ConnectEmulated(0x0001);
  // The meter reads (word + 50) / 9 counts at zero input.
  meter.Display = [](const std::array<std::uint16_t, 256>& words) {
    const double word = static_cast<std::int16_t>(words[0x1A]);
    return DisplayOf(text::RoundHalfEven((word + 50) / 9));
  };
  StartStep(2);  // "GND"
  EXPECT_FALSE(page.TurnoverMode);
  EXPECT_EQ(grid.Cols(), 7);
  EXPECT_EQ(grid.TextMatrix(0, 6), "Error");
  EXPECT_EQ(main.CurrentCalWord, "0000");

  Cells first, second;
  WhenLive(1, [&] {
    first = RowCells(1);
    page.cmdRepeat.UserClick();
  });
  WhenLive(2, [&] {
    second = RowCells(2);
    model().SetCalValue(0, 0x1A, "0000");
    page.cmdAccept.UserClick();
  });
  page.cmdReady.UserClick();
  // 0 - 6 x 9.737 = -58.4; then the secant (-58 - 0) / (-1 - 6) gives -58 + 8.29 = -49.7.
  EXPECT_EQ(first, (Cells{"1", "0", "0006", "0000", "FFC6", "-0001", "-1"}));
  EXPECT_EQ(second, (Cells{"2", "0", "-0001", "FFC6", "FFCE", "0000", "0"}));
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 0 V ; OPER", "OUT 0 V ; STBY"}));
  EXPECT_EQ(meter.Word(0x1A), 0xFFCE);
  EXPECT_NEAR(model().GetGain(0, 0x1A), (9 * 9.737 + 50.0 / 6) / 10, 1e-4);
  EXPECT_EQ(model().GetCalValue(0, 0x1A), "FFFB");  // -5
  EXPECT_EQ(main.CurrentButton, 3);
}

// A ratio step with its own weight (RTD "Pt100", w = 0.6444), unipolar, its word kept in three copies.
TEST_F(RangeCalibrationEmulatorTest, WeightedRatioStepWritesTheWordAndItsCopies) {
  ConnectEmulated(0x0041);
  ASSERT_EQ(program.tables().CurrentSCType, 8);
  FollowCalibrator(0x25, 345.28 * 80000 / 12920, 31000);
  StartStep(3);  // "Pt100"
  EXPECT_EQ(main.CurrentStepCode, 55);
  EXPECT_FALSE(page.TurnoverMode);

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
  EXPECT_EQ(first, (Cells{"1", "12920", "12877", "75B5", "77E3", "12905", "-15"}));
  EXPECT_EQ(second, (Cells{"2", "12920", "12905", "77E3", "78A6", "12914", "-6"}));
  EXPECT_EQ(calibrator.ZComp, "WIRE4");
  EXPECT_EQ(WordWrites(0x27), (Lines{"W327" + std::string("77E377E377E3"), "W327" + std::string("78A678A678A6")}));
  EXPECT_EQ(meter.Word(0x25), 0x78A6);
  EXPECT_EQ(meter.Word(0x27), 0x78A6);
  EXPECT_EQ(main.CurrentButton, 4);
}

// A word beyond the limits is written clamped and reported in red until a trial needs no clamp. An AC step: its
// test point alone, the ratio arithmetic.
TEST_F(RangeCalibrationEmulatorTest, ClampedWordIsReportedUntilATrialFits) {
  ConnectEmulated(0x0002);
  FollowCalibrator(0x20, 20.0, 33000);  // a tenth of the reading it should have
  StartStep(2);                         // "2 V" at 1.8 V, 300 Hz
  EXPECT_EQ(main.InputText[0], "1.8 V, 300 Hz");
  EXPECT_FALSE(page.TurnoverMode);

  Cells first, third;
  std::vector<std::pair<std::string, forms::Colour>> messages;
  auto note = [&] { messages.emplace_back(Instruction(), InstructionBox()); };
  WhenLive(1, [&] {
    first = RowCells(1);
    note();
    page.cmdRepeat.UserClick();
    note();  // the clamp stays reported while the next trial runs
  });
  WhenLive(2, [&] {
    note();
    FollowCalibrator(0x20, 2.0, 33000);  // the fault is found; the live reading shows it before Repeat
    platform.After(1000, [&] { page.cmdRepeat.UserClick(); });
  });
  WhenLive(3, [&] {
    third = RowCells(3);
    note();
    page.cmdAccept.UserClick();
  });
  page.cmdReady.UserClick();
  EXPECT_EQ(first, (Cells{"1", "72000", "7259", "8948", "FFFF", "8093", "-63907"}));
  EXPECT_EQ(third, (Cells{"3", "72000", "80928", "FFFF", "80E8", "72000", "0"}));
  EXPECT_EQ(messages, (std::vector<std::pair<std::string, forms::Colour>>{
                          {kClampedText, colours::Red},
                          {kClampedText, colours::Red},
                          {kClampedText, colours::Red},
                          {kRepeatText, colours::Cyan}}));
  EXPECT_EQ(WordWrites(0x20), (Lines{"W120FFFF", "W120FFFF", "W12080E8"}));
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 1.8 V, 300 Hz ; OPER", "OUT 1 mV ; STBY"}));
}

// A row chosen in the live phase is only highlighted; Accept writes its word back and makes it the current word.
TEST_F(RangeCalibrationEmulatorTest, AcceptingAnEarlierRowWritesItsWordBack) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x1F, 0.2, 30000);
  StartStep(14);

  WhenLive(1, [&] {
    FollowCalibrator(0x1F, 0.2, 29000);
    platform.After(1000, [&] { page.cmdRepeat.UserClick(); });
  });
  bool liveAfterHeaderClick = false;
  WhenLive(2, [&] {
    EXPECT_TRUE(grid.UserClickCell(0, 3));  // the header: nothing is chosen, the live reading goes on
    liveAfterHeaderClick = program.range().GetReadingActive() && page.SelectedRow == 2;
    EXPECT_TRUE(grid.UserClickCell(1, 3));
    EXPECT_TRUE(page.cmdAccept.UserClick());
  });
  page.cmdReady.UserClick();
  EXPECT_TRUE(liveAfterHeaderClick);
  // Row 2 started from the fresh reading at the test point and the older one at its negative.
  EXPECT_EQ(WordWrites(0x1F), (Lines{"W11F752F", "W11F733B", "W11F752F"}));
  EXPECT_EQ(meter.Word(0x1F), 0x752F);
  EXPECT_EQ(main.CurrentCalWord, "752F");
  EXPECT_EQ(grid.Rows(), 1);  // the "200 mV" step runs again
}

TEST_F(RangeCalibrationEmulatorTest, StopDuringATrialLeavesTheMeterWordAndPutsTheOutputToStandby) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x20, 2.0, 33000);
  StartStep(4);
  When([&] { return CommandCount("B1") >= 2; }, [&] { EXPECT_TRUE(page.cmdStopReset.UserClick()); });
  bool stopLockedWhileRemoving = false;
  When([&] { return calibrator.Commands.back().find("STBY") != std::string::npos; },
       [&] { stopLockedWhileRemoving = !page.cmdStopReset.UserClick(); });
  page.cmdReady.UserClick();

  EXPECT_TRUE(stopLockedWhileRemoving);
  EXPECT_FALSE(program.flags().CancelRequested);
  EXPECT_TRUE(WordWrites(0x20).empty());
  EXPECT_EQ(meter.Word(0x20), 0x8948);
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_EQ(OutputCommands().back(), "OUT 0 V ; STBY");
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_EQ(Instruction(), kSetJumpersText);
  EXPECT_EQ(InstructionBox(), colours::Cyan);
  EXPECT_TRUE(page.cmdReady.Enabled());
  EXPECT_EQ(page.cmdReady.Left(), 490);
  EXPECT_EQ(page.cmdRepeat.Left(), -12000);
  EXPECT_EQ(page.cmdStopReset.Caption(), "Stop");
  EXPECT_FALSE(page.cmdStopReset.Enabled());
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_EQ(main.CurrentButton, 4);  // still on its step
}

}  // namespace
}  // namespace tarvix
