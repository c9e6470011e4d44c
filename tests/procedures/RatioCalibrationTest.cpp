#include <cmath>
#include <string>
#include <vector>

#include "procedures/WordCorrections.h"
#include "tests/procedures/RatioPageFixture.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;
using Cells = std::vector<std::string>;
using Lines = std::vector<std::string>;

constexpr const char* kStartText =
    "Set jumpers and apply input as shown.  Remove the b,c,d,e,f\r\njumpers from the power supply board before "
    "connecting the\r\ncalibrator as an excitation source.  Click \"Start\" to begin.";
constexpr const char* kLimitedText = "Required correction exceeds allowable range";
constexpr const char* kSelectOffsetText = "Click \"Select\" to store highlighted value\r\nof CALBGND in Nonvolatile Memory.";
constexpr int kDCRatioButton = 12;

class RatioCalibrationTest : public RatioPageFixture {
 protected:
  forms::FlexGrid& offsets = main.msgOffset;
  forms::FlexGrid& gains = main.msgGain;

  void ConnectBoard(std::uint16_t boardWord) {
    meter.SetWord(50, 0x0000);
    meter.SetWord(48, 0x8000);
    meter.SetWord(47, 0x1234);
    ConnectEmulated(boardWord);
    FollowExcitation();
  }
  void StartRatio() {
    StartStepCode(RatioCalibrationPage::StepCode);
    ASSERT_TRUE(main.fraCalib(RatioCalibrationPage::CalibPage).Visible());
  }
  void StartEmulated(std::uint16_t boardWord) {
    ConnectBoard(boardWord);
    StartRatio();
  }
  std::string Instruction() { return main.lblInst(RatioCalibrationPage::InstructionIndex).Caption(); }
  forms::Colour InstructionBox() { return main.shpInst(RatioCalibrationPage::InstructionIndex).FillColor(); }
  bool InstructionShown() { return main.lblInst(RatioCalibrationPage::InstructionIndex).Visible(); }
  double Cell(const forms::FlexGrid& grid, int row, int col) { return text::Val(grid.TextMatrix(row, col)); }
  // The controls a nested click could act through.
  std::vector<forms::Control*> ActingControls() {
    return {&page.cmdOffset,   &page.cmdGain,        &page.cmdRatioSelect, &offsets,          &gains,
            &page.optRange(0), &page.optRange(1),    &page.txtReading,     &page.cmdRatioSave, &page.cmdRatioDone,
            &page.cmdRatioCancel};
  }
};

TEST_F(RatioCalibrationTest, OffsetAndGainTrialsSelectAndDone) {
  StartEmulated(0x0001);  // DC
  EXPECT_EQ(main.CurrentButton, kDCRatioButton);
  EXPECT_FALSE(main.ProcButtonsEnabled);
  EXPECT_EQ(page.txtReading.Text(), "16390");
  EXPECT_TRUE(page.optRange(0).Value());
  EXPECT_EQ(page.optRange(0).Caption(), "0.2 V");
  EXPECT_FALSE(page.optRange(3).Visible());
  EXPECT_EQ(page.lblCALBGND.Caption(), "0000");
  EXPECT_EQ(page.lblCALBRDN.Caption(), "8000");
  EXPECT_EQ(meter.Word(47), 0x009C);
  EXPECT_EQ(page.cmdOffset.Caption(), "Start");
  EXPECT_TRUE(page.cmdOffset.HasFocus());
  EXPECT_FALSE(page.cmdGain.Enabled());
  EXPECT_FALSE(page.cmdRatioSave.Enabled());
  EXPECT_EQ(Instruction(), kStartText);

  // The first trial measures at the word in the meter, then corrects from those readings and measures again.
  ASSERT_TRUE(page.cmdOffset.UserClick());
  EXPECT_EQ(OutputCommands(), (Lines{"OUT +11 V ; OPER", "OUT +5.5 V ; OPER", "OUT +11 V ; OPER"}));
  ASSERT_EQ(offsets.Rows(), 3);
  EXPECT_EQ(offsets.TextMatrix(1, 0), "1");
  EXPECT_EQ(offsets.TextMatrix(1, 1), "0000");
  const WordCorrection first = CorrectRatioOffset(0, Cell(offsets, 1, 2), Cell(offsets, 1, 3));
  EXPECT_EQ(offsets.TextMatrix(2, 1), first.Word);
  EXPECT_EQ(text::HexDigits(meter.Word(50), 4), first.Word);
  EXPECT_EQ(page.lblCALBGND.Caption(), first.Word);
  EXPECT_LT(std::fabs(Cell(offsets, 2, 2) - 80000), std::fabs(Cell(offsets, 1, 2) - 80000));
  ASSERT_FALSE(WordWrites(16).empty());
  EXPECT_EQ(WordWrites(16).back(), "W11000A0");
  const std::size_t rangeWrites = WordWrites(16).size();
  EXPECT_EQ(page.cmdOffset.Caption(), "Repeat");
  EXPECT_TRUE(page.cmdGain.Enabled());
  EXPECT_EQ(offsets.CellBackColor(2, 1), colours::Cyan);

  // Repeat: one correcting pass from the readings before, starting at +11 V where the calibrator was left.
  ASSERT_TRUE(page.cmdOffset.UserClick());
  ASSERT_EQ(offsets.Rows(), 4);
  const WordCorrection second = CorrectRatioOffset(first.Value, Cell(offsets, 2, 2), Cell(offsets, 2, 3));
  EXPECT_EQ(offsets.TextMatrix(3, 1), second.Word);
  EXPECT_EQ(OutputCommands().size(), 4u);
  EXPECT_EQ(WordWrites(16).size(), rangeWrites);  // the range code stays

  // The gain trial at +10 V: the correction reaches the word the meter reads the reference with.
  ASSERT_TRUE(page.cmdGain.UserClick());
  ASSERT_FALSE(OutputCommands().empty());
  EXPECT_EQ(OutputCommands().back(), "OUT +10 V ; OPER");
  ASSERT_EQ(gains.Rows(), 3);
  EXPECT_EQ(gains.TextMatrix(1, 1), "8000");
  EXPECT_EQ(Cell(gains, 1, 2), 16390);
  EXPECT_EQ(gains.TextMatrix(2, 1), "8000");
  EXPECT_EQ(offsets.CellBackColor(3, 1), offsets.BackColor());  // one highlighted row in both grids
  EXPECT_EQ(gains.CellBackColor(2, 1), colours::Cyan);

  // An earlier offset row differs from the word in the meter: Select writes it back.
  ASSERT_TRUE(offsets.UserClickCell(1, 2));
  EXPECT_TRUE(page.cmdRatioSelect.Visible());
  EXPECT_EQ(Instruction(), kSelectOffsetText);
  ASSERT_TRUE(page.cmdRatioSelect.UserClick());
  EXPECT_EQ(meter.Word(50), 0x0000);
  EXPECT_EQ(page.lblCALBGND.Caption(), "0000");
  EXPECT_FALSE(page.cmdRatioSelect.Visible());
  EXPECT_TRUE(page.OffsetFirstRun);
  // The row of the word in the meter offers nothing.
  ASSERT_TRUE(offsets.UserClickCell(1, 1));
  EXPECT_FALSE(page.cmdRatioSelect.Visible());
  EXPECT_FALSE(InstructionShown());

  // After the gain trial's +10 V (the last offset trial ended at +5.5 V) the next offset trial starts afresh at
  // +11 V: its readings go to the columns they went to in the first trial at the same word.
  ASSERT_TRUE(page.cmdOffset.UserClick());
  ASSERT_FALSE(OutputCommands().empty());
  EXPECT_EQ(OutputCommands().back(), "OUT +11 V ; OPER");
  ASSERT_EQ(offsets.Rows(), 6);
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(offsets.TextMatrix(4, col), offsets.TextMatrix(1, col)) << col;
  EXPECT_EQ(offsets.TextMatrix(5, 1), first.Word);

  // Done after both trials folds both words into the typical values, a tenth of the way. CALBGND is signed: a
  // typical word below 0 and an accepted one above fold to a small word, not to one near FFFF.
  CalibrationWords& model = program.tables().CalibWords;
  const int board = program.tables().CurrentSCType;
  model.SetCalValue(board, 50, "FFEC");
  ASSERT_EQ(page.lblCALBGND.Caption(), "00EF");
  const double typicalGain = *UnsignedWordOf(model.GetCalValue(board, 48));
  const double acceptedGain = *UnsignedWordOf(page.lblCALBRDN.Caption());
  const std::string gainTypical = text::HexDigits(text::RoundHalfEven((9.0 * typicalGain + acceptedGain) / 10.0), 4);
  ASSERT_TRUE(page.cmdRatioDone.UserClick());
  EXPECT_EQ(model.GetCalValue(board, 50), "0006");  // (9 x -20 + 239) / 10 = 5.9
  EXPECT_EQ(model.GetCalValue(board, 48), gainTypical);
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  EXPECT_EQ(meter.Word(0x12), 0x21D1);
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_EQ(main.CurrentButton, kDCRatioButton + 1);
}

// While a trial runs nothing else on the page acts: a click inside one of its waits finds every control disabled.
TEST_F(RatioCalibrationTest, NothingActsWhileATrialRuns) {
  StartEmulated(0x0003);  // LC
  int checks = 0;
  When([&] { return calibrator.Operating; },
       [&] {
         ++checks;
         for (forms::Control* c : ActingControls()) EXPECT_FALSE(c->UserClick()) << c->Name();
         EXPECT_FALSE(offsets.UserClickCell(1, 1));
       });
  ASSERT_TRUE(page.cmdOffset.UserClick());
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(offsets.Rows(), 3);
  EXPECT_TRUE(page.cmdOffset.Enabled());
  EXPECT_TRUE(page.cmdRatioDone.Enabled());
  EXPECT_TRUE(page.optRange(4).Enabled());
}

// The LC tab's ranges; a change of range empties the grids; Save keeps range and reference in "Ratio"; Cancel
// removes the excitation, which the next trial applies again.
TEST_F(RatioCalibrationTest, RangesReferenceSaveAndCancel) {
  StartEmulated(0x0003);
  EXPECT_EQ(page.optRange(4).Caption(), "500 mV");
  EXPECT_TRUE(page.optRange(4).Visible());
  ASSERT_TRUE(page.cmdOffset.UserClick());
  ASSERT_TRUE(page.optRange(2).UserClick());
  EXPECT_EQ(offsets.Rows(), 1);
  EXPECT_EQ(page.cmdOffset.Caption(), "Start");
  EXPECT_FALSE(page.cmdGain.Enabled());
  EXPECT_TRUE(page.cmdRatioSave.Enabled());

  forms::TextBox& reference = page.txtReading;
  reference.setText("");
  ASSERT_TRUE(reference.UserTypeText("1x6-400"));
  EXPECT_EQ(reference.Text(), "16400");
  ASSERT_TRUE(page.cmdRatioSave.UserClick());
  EXPECT_EQ(program.tables().Ini.GetIniValue("Ratio", "LCRange"), "100");
  EXPECT_EQ(program.tables().Ini.GetIniValue("Ratio", "LCReading"), "16400");
  EXPECT_FALSE(page.cmdRatioSave.Enabled());
  reference.setText("");
  page.txtReading_LostFocus();
  EXPECT_EQ(reference.Text(), "0");

  ASSERT_TRUE(page.cmdOffset.UserClick());
  ASSERT_FALSE(WordWrites(16).empty());
  EXPECT_EQ(WordWrites(16).back(), "W11000C2");
  ASSERT_TRUE(page.cmdRatioCancel.UserClick());
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  EXPECT_EQ(offsets.Rows(), 1);
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_TRUE(main.fraCalib(RatioCalibrationPage::CalibPage).Visible());
  const std::size_t outputs = OutputCommands().size();
  ASSERT_TRUE(page.cmdOffset.UserClick());
  ASSERT_GT(OutputCommands().size(), outputs);
  EXPECT_EQ(OutputCommands()[outputs], "OUT +11 V ; OPER");

  // Done after offset trials alone keeps the typical values.
  CalibrationWords& model = program.tables().CalibWords;
  const int board = program.tables().CurrentSCType;
  const std::string offsetTypical = model.GetCalValue(board, 50);
  const std::string gainTypical = model.GetCalValue(board, 48);
  ASSERT_TRUE(page.cmdRatioDone.UserClick());
  EXPECT_EQ(model.GetCalValue(board, 50), offsetTypical);
  EXPECT_EQ(model.GetCalValue(board, 48), gainTypical);
  EXPECT_EQ(meter.Word(0x12), 0x21D1);
}

// Corrections beyond a word are held at its end, with the red instruction; readings that divide by zero and
// readings that never came compute and write nothing.
TEST_F(RatioCalibrationTest, ClampsAndFailures) {
  ConnectBoard(0x0001);
  meter.SetWord(50, 0x8100);  // a negative CALBGND, which equal readings leave as it is
  StartRatio();
  meter.Display = [this](const std::array<std::uint16_t, 256>&) {
    return DisplayOf(calibrator.Setting == "+10 V" ? 20000 : 80000);
  };
  ASSERT_TRUE(page.cmdOffset.UserClick());
  EXPECT_EQ(offsets.TextMatrix(2, 1), "8100");
  EXPECT_EQ(meter.Word(50), 0x8100);
  ASSERT_TRUE(page.cmdGain.UserClick());
  EXPECT_EQ(gains.TextMatrix(2, 1), "0000");
  EXPECT_EQ(meter.Word(48), 0x0000);
  EXPECT_EQ(Instruction(), kLimitedText);
  EXPECT_EQ(InstructionBox(), colours::Red);

  // A zero reading at +10 V: no gain word.
  meter.Display = [](const std::array<std::uint16_t, 256>&) { return DisplayOf(0); };
  ASSERT_TRUE(page.cmdGain.UserClick());
  const int rows = gains.Rows();
  const std::size_t gainWrites = WordWrites(48).size();
  ASSERT_TRUE(page.cmdGain.UserClick());
  EXPECT_EQ(gains.Rows(), rows);
  EXPECT_EQ(WordWrites(48).size(), gainWrites);
  EXPECT_EQ(InstructionBox(), colours::Red);
  EXPECT_TRUE(page.GainFirstRun);  // the next trial measures afresh

  // A silent meter: the trial ends at the reading that did not come after the word it wrote. The page shows that
  // word no more, and its notice does not say that nothing was written.
  meter.Silent = true;
  const std::size_t writes = WordWrites(50).size() + 1;
  ASSERT_TRUE(page.cmdOffset.UserClick());
  EXPECT_EQ(WordWrites(50).size(), writes);
  EXPECT_TRUE(page.OffsetFirstRun);
  EXPECT_EQ(page.lblCALBGND.Caption(), "");
  EXPECT_EQ(Instruction(), "No reading from the meter.\r\nCheck all connections and try again.");
  EXPECT_TRUE(page.cmdOffset.Enabled());

  // Dashes on the display: the meter answers, but with no number. The next trial reads the word the meter holds and
  // measures at it before it writes anything.
  meter.Silent = false;
  meter.Display = [](const std::array<std::uint16_t, 256>&) { return std::string("-.----"); };
  ASSERT_TRUE(page.cmdOffset.UserClick());
  EXPECT_EQ(page.lblCALBGND.Caption(), "8100");
  EXPECT_EQ(WordWrites(50).size(), writes);
  EXPECT_EQ(Instruction(), "The meter shows no number (overload or open input?).\r\nNothing was written.\r\n"
                           "Check all connections and try again.");

  // Silent again, and the trial sent nothing before the reading that did not come.
  meter.Silent = true;
  ASSERT_TRUE(page.cmdOffset.UserClick());
  EXPECT_EQ(WordWrites(50).size(), writes);
  EXPECT_EQ(InstructionBox(), colours::Red);
  EXPECT_EQ(Instruction(), "No reading from the meter.\r\nNothing was written.\r\nCheck all connections and try again.");
  EXPECT_TRUE(page.cmdOffset.Enabled());
}

// A write gets no reply: the range code and a word written back by Select are in the meter only once a reading has
// come back after them. Until then a trial that fails forgets them; the next one reads them first, and when it
// cannot, the page is as after a start whose words did not come back. Done folds no word the page no longer shows.
TEST_F(RatioCalibrationTest, WordsSentBeforeAFailedReadingAreReadAgain) {
  StartEmulated(0x0001);
  const std::size_t rangeWrites = WordWrites(16).size();
  meter.Silent = true;
  ASSERT_TRUE(page.cmdOffset.UserClick());
  ASSERT_EQ(WordWrites(16).size(), rangeWrites + 1);
  EXPECT_EQ(Instruction(), "No reading from the meter.\r\nCheck all connections and try again.");

  // Back: the range code did not reach the meter, and goes again.
  meter.Silent = false;
  ASSERT_TRUE(page.cmdOffset.UserClick());
  EXPECT_EQ(WordWrites(16).size(), rangeWrites + 2);
  EXPECT_EQ(meter.Word(16), 0x00A0);
  ASSERT_EQ(offsets.Rows(), 4);
  ASSERT_NE(page.lblCALBGND.Caption(), "0000");
  ASSERT_TRUE(page.cmdGain.UserClick());

  // Select writes the meter's first CALBGND back; the next trial's reading does not come.
  ASSERT_TRUE(offsets.UserClickCell(1, 1));
  ASSERT_TRUE(page.cmdRatioSelect.UserClick());
  const std::size_t offsetWrites = WordWrites(50).size();
  meter.Silent = true;
  ASSERT_TRUE(page.cmdOffset.UserClick());
  EXPECT_EQ(page.lblCALBGND.Caption(), "");
  EXPECT_EQ(page.lblCALBRDN.Caption(), text::HexDigits(meter.Word(48), 4));
  EXPECT_EQ(Instruction(),
            "No reading from the meter.\r\nNothing was written.\r\nCheck all connections and try again.");
  ASSERT_TRUE(page.cmdOffset.Enabled());

  // Still silent: the words cannot be read, and no trial is offered.
  ASSERT_TRUE(page.cmdOffset.UserClick());
  EXPECT_EQ(Instruction(),
            "The meter's ratio words could not be read.\r\nClick \"Cancel\", then \"Ratio\" to read them again.");
  EXPECT_FALSE(page.cmdOffset.Enabled());
  EXPECT_FALSE(page.cmdGain.Enabled());
  EXPECT_TRUE(page.cmdRatioCancel.HasFocus());
  EXPECT_EQ(WordWrites(50).size(), offsetWrites);

  // Done after both trials folds no CALBGND: the page holds none a reading showed.
  meter.Silent = false;
  CalibrationWords& model = program.tables().CalibWords;
  const int board = program.tables().CurrentSCType;
  model.SetCalValue(board, 50, "FFEC");
  ASSERT_TRUE(page.cmdRatioDone.UserClick());
  EXPECT_EQ(model.GetCalValue(board, 50), "FFEC");
}

TEST_F(RatioCalibrationTest, WordsThatDidNotComeBackOfferNoTrial) {
  ConnectBoard(0x0001);
  meter.ScriptNextReply("12\r");    // the range word
  meter.ScriptNextReply("0000\r");  // the four ratio words, short
  StartRatio();
  EXPECT_EQ(page.lblCALBGND.Caption(), "");
  EXPECT_EQ(InstructionBox(), colours::Red);
  EXPECT_FALSE(page.cmdOffset.Enabled());
  EXPECT_TRUE(page.cmdRatioCancel.HasFocus());
  EXPECT_TRUE(WordWrites(47).empty());
}

// With the built-in simulators the readings scatter around the counts each trial aims at: 80000 for the offset,
// the reference reading for the gain.
TEST_F(RatioCalibrationTest, SimulatedTrials) {
  ConnectSimulated(0x0003);  // LC
  StartRatio();
  ASSERT_TRUE(page.cmdOffset.UserClick());
  ASSERT_TRUE(page.cmdOffset.UserClick());
  ASSERT_TRUE(page.cmdGain.UserClick());
  ASSERT_EQ(offsets.Rows(), 4);
  ASSERT_EQ(gains.Rows(), 3);
  for (int row = 1; row < 4; ++row) {
    EXPECT_NEAR(Cell(offsets, row, 2), 80000, 10) << row;
    EXPECT_NEAR(Cell(offsets, row, 3), 80000, 10) << row;
  }
  EXPECT_NEAR(Cell(gains, 2, 2), 16390, 10);
  const auto word = [this](int address) {
    return text::HexDigits(program.meter().Simulator.SimulatedNvm[static_cast<std::size_t>(address)], 4);
  };
  EXPECT_EQ(word(50), page.lblCALBGND.Caption());
  EXPECT_EQ(word(48), page.lblCALBRDN.Caption());
  EXPECT_EQ(word(16).substr(2), "C0");
  ASSERT_TRUE(page.cmdRatioDone.UserClick());
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
}

}  // namespace
}  // namespace tarvix
