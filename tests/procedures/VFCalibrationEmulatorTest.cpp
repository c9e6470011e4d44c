#include <algorithm>

#include "tests/procedures/VFPageFixture.h"

namespace tarvix {
namespace {

using Cells = std::vector<std::string>;
using Lines = std::vector<std::string>;

// The VF page against the wire-level meter and calibrator. The meter's reading follows the calibrator's output and
// the value of the range under calibration, so each trial's value is the one the arithmetic must give from what
// was read.
class VFCalibrationEmulatorTest : public VFPageFixture {
 protected:
  void SetUp() override {
    ConnectEmulatedVF();
    SetLimits("20", "30");
  }
};

// The 4-20 mA meter reads 50 at 4 mA and 100100 at 20 mA with gain 1 and offset 0.
TEST_F(VFCalibrationEmulatorTest, FourToTwentyMilliampsCorrectsOnceAndRepeats) {
  SetCalWord(0, "000000100000");
  FollowCalibrator(0, 6253.125, -24962.5);
  StartStep(FirstRangeButton);
  EXPECT_TRUE(main.fraCalib(VFCalibrationPage::CalibPage).Visible());
  EXPECT_EQ(main.CurrentStepCode, 33);
  EXPECT_EQ(main.InputText[0], "4 mA");
  EXPECT_EQ(main.InputText[1], "20 mA");
  EXPECT_EQ(meter.Word(0x1C), 0x0081);  // the range code
  EXPECT_EQ(meter.WordsHex(7, 2), "00009C40");
  EXPECT_EQ(main.CurrentCalWord, "000000100000");
  EXPECT_EQ(page.lblVFGain.Caption(), "100000");
  EXPECT_EQ(page.lblVFOffset.Caption(), "000000");
  EXPECT_EQ(page.txtVFLim(0).Text(), "20");
  EXPECT_EQ(page.txtVFLim(1).Text(), "30");
  EXPECT_EQ(Instruction(), kVFReadyText);
  EXPECT_TRUE(page.cmdVFRdyRpt.HasFocus());
  EXPECT_TRUE(main.ProcButtonsEnabled);

  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(RowCells(1), (Cells{"1", "1.", "", "50", "100100", "", ""}));
  EXPECT_EQ(RowCells(2), (Cells{"2", ".9995", "-50", "0", "100000", "0", "0"}));
  EXPECT_EQ(WordWrites(0xC3), Lines{"W3C3FFFFCE0FFDF4"});
  EXPECT_EQ(CalWordOf(0), "FFFFCE0FFDF4");
  // The new value settles for a second after the meter's restart before the next trial's input is applied; the
  // restart alone is what the zero words' write took before the value was read.
  const auto frames = meter.Frames();
  const auto frame = [&frames](const std::string& command) {
    return std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.Command == command; });
  };
  const auto zeroWrite = frame("W20700009C40");
  const auto correction = frame("W3C3FFFFCE0FFDF4");
  ASSERT_TRUE(zeroWrite != frames.end() && zeroWrite + 1 != frames.end() && correction != frames.end());
  const std::int64_t restart = (zeroWrite + 1)->At - zeroWrite->At;
  const auto next = std::find_if(calibrator.CommandTimes.begin(), calibrator.CommandTimes.end(),
                                 [&](std::int64_t at) { return at > correction->At; });
  ASSERT_NE(next, calibrator.CommandTimes.end());
  EXPECT_EQ(*next - correction->At, restart + 1000);
  EXPECT_EQ(page.lblVFGain.Caption(), "0FFDF4");
  EXPECT_EQ(page.lblVFOffset.Caption(), "FFFFCE");
  EXPECT_EQ(grid.CellBackColor(2, 1), forms::colours::Cyan);
  EXPECT_EQ(grid.CellBackColor(1, 1), grid.BackColor());
  EXPECT_EQ(page.cmdVFRdyRpt.Caption(), "Repeat");
  EXPECT_EQ(Instruction(), kVFRepeatText);
  EXPECT_EQ(InstructionBox(), forms::colours::Cyan);
  EXPECT_TRUE(page.cmdVFRdyRpt.HasFocus());
  EXPECT_TRUE(page.cmdDone.Enabled());
  EXPECT_FALSE(main.ProcButtonsEnabled);  // until Done
  // The high input stays applied between runs.
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 4 mA ; OPER", "OUT 20 mA ; OPER", "OUT 4 mA ; OPER", "OUT 20 mA ; OPER"}));
  EXPECT_TRUE(calibrator.Operating);

  // Repeat makes exactly one correction, from the readings the last row ended with.
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(grid.Rows(), 4);
  EXPECT_EQ(RowCells(3), (Cells{"3", ".9995", "-50", "0", "100000", "0", "0"}));
  EXPECT_EQ(WordWrites(0xC3), (Lines{"W3C3FFFFCE0FFDF4", "W3C3FFFFCE0FFDF4"}));
}

// Each range sets its own range code and zero words, applies its own inputs and corrects its own value; Done
// leaves the output in standby and goes on to the next range.
TEST_F(VFCalibrationEmulatorTest, EachRangeRunsAndDoneMovesToTheNext) {
  struct Case {
    int k;
    double rawPerUnit, rawAtZero;
    std::uint16_t rangeCode;
    const char* zeroWords;
    Lines outputs;
    const char* word;
  };
  const Case cases[] = {
      {0, 6253.125, -24962.5, 0x0081, "00009C40",
       {"OUT 4 mA ; OPER", "OUT 20 mA ; OPER", "OUT 4 mA ; OPER", "OUT 20 mA ; OPER", "OUT 0 V, 0 Hz ; STBY"},
       "FFFFCE0FFDF4"},
      {1, 100100, 100, 0x0091, "00000000",
       {"OUT 0 mA ; OPER", "OUT 1 mA ; OPER", "OUT 0 mA ; OPER", "OUT 1 mA ; OPER", "OUT 0 V, 0 Hz ; STBY"},
       "FFFF9C0FFBE8"},
      {2, 9990, -30, 0x00A1, "00000000",
       {"OUT 0 V ; OPER", "OUT 10 V ; OPER", "OUT 0 V ; OPER", "OUT 10 V ; OPER", "OUT 0 V, 0 Hz ; STBY"},
       "00001E10041A"},
  };
  for (const Case& c : cases) SetCalWord(c.k, "000000100000");
  StartStep(FirstRangeButton);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_EQ(main.CurrentButton, FirstRangeButton + c.k);
    EXPECT_EQ(meter.Word(0x1C), c.rangeCode);
    EXPECT_EQ(meter.WordsHex(7, 2), c.zeroWords);
    FollowCalibrator(c.k, c.rawPerUnit, c.rawAtZero);
    calibrator.Commands.clear();
    ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(2, 5), "0");
    EXPECT_EQ(grid.TextMatrix(2, 6), "0");
    EXPECT_EQ(CalWordOf(c.k), c.word);
    ASSERT_TRUE(page.cmdDone.UserClick());
    EXPECT_EQ(OutputCommands(), c.outputs);
    EXPECT_FALSE(calibrator.Operating);
    EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  }
  // After the last range of the sequence the first button follows.
  EXPECT_EQ(main.CurrentButton, 0);
  EXPECT_TRUE(main.ProcButtonsEnabled);
}

// A meter whose gain follows its gain field more steeply than the arithmetic assumes: the first correction cannot
// meet limits of 0, so a Ready run makes the spare one and stops there; Repeat makes one more. Every value written
// is the one the arithmetic gives from the row before it.
TEST_F(VFCalibrationEmulatorTest, ReadyMakesASpareCorrectionAndRepeatOneMore) {
  SetLimits("0", "0");
  SetCalWord(0, "000000100000");
  FollowCalibrator(0, 6253.125, -24962.5, 2.0);
  StartStep(FirstRangeButton);
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(grid.Rows(), 4);
  EXPECT_EQ(page.cmdVFRdyRpt.Caption(), "Repeat");
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  ASSERT_EQ(grid.Rows(), 5);
  EXPECT_EQ(grid.TextMatrix(1, 5), "");  // the starting value is not judged

  const VFRangeConstants range = *VFRangeConstantsOf(0);
  float gain = 1.0f;
  float offset = 0.0f;
  Lines expected;
  for (int row = 1; row < 4; ++row) {
    const auto low = static_cast<std::int32_t>(text::Val(grid.TextMatrix(row, 3)));
    const auto high = static_cast<std::int32_t>(text::Val(grid.TextMatrix(row, 4)));
    const VFCorrection c = CorrectVFCalWord(range, low, high, gain, offset);
    expected.push_back("W3C3" + c.CalWord);
    gain = c.VFGain;
    offset = c.VFOffset;
    EXPECT_EQ(grid.TextMatrix(row + 1, 1), text::FormatPattern(gain, "###.######")) << row;
    EXPECT_EQ(grid.TextMatrix(row + 1, 2), text::FormatPattern(offset, "######")) << row;
    EXPECT_NE(grid.TextMatrix(row + 1, 6), "0") << row;
  }
  EXPECT_EQ(WordWrites(0xC3), expected);
}

// A gain below 0.5 or above 2.0 is replaced by the range's nominal value before anything is measured; the ends
// themselves stay.
TEST_F(VFCalibrationEmulatorTest, AnImplausibleGainStartsFromTheNominalValue) {
  struct Case {
    const char* present;
    const char* kept;
  };
  const Case cases[] = {
      {"000123080000", "000123080000"},
      {"FFFF00200000", "FFFF00200000"},
      {"00012307FFFF", "FF77451428F6"},
      {"FFFF00200001", "FF77451428F6"},
      {"000000000000", "FF77451428F6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present);
    SetCalWord(0, c.present);
    StartStep(FirstRangeButton);
    EXPECT_EQ(CalWordOf(0), c.kept);
    EXPECT_EQ(main.CurrentCalWord, c.kept);
    EXPECT_EQ(page.lblVFOffset.Caption(), std::string(c.kept).substr(0, 6));
    EXPECT_EQ(page.lblVFGain.Caption(), std::string(c.kept).substr(6));
    EXPECT_EQ(page.VFGain, VFGainOf(c.kept));
    EXPECT_EQ(page.VFOffset, VFOffsetOf(c.kept));
  }
}

// Readings that do not rise from the low to the high input: nothing is corrected from them, the output goes to
// standby and the next click starts afresh.
TEST_F(VFCalibrationEmulatorTest, ReadingsThatDoNotRiseStopTheRun) {
  SetCalWord(0, "000000100000");
  meter.Display = [](const std::array<std::uint16_t, 256>&) { return CountsDisplay(500); };
  StartStep(FirstRangeButton);
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(RowCells(1), (Cells{"1", "1.", "", "500", "500", "", ""}));
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(Instruction(), kVFReversedText);
  EXPECT_EQ(InstructionBox(), forms::colours::Red);
  EXPECT_TRUE(WordWrites(0xC3).empty());
  ASSERT_FALSE(OutputCommands().empty());
  EXPECT_EQ(OutputCommands().back(), "OUT 0 V, 0 Hz ; STBY");
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_EQ(page.cmdVFRdyRpt.Caption(), "Ready");
  EXPECT_TRUE(page.cmdVFRdyRpt.HasFocus());

  FollowCalibrator(0, 6253.125, -24962.5);
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(RowCells(1), (Cells{"1", "1.", "", "50", "100100", "", ""}));
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(Instruction(), kVFRepeatText);
}

// A correction whose gain does not fit the field writes the largest gain there is and ends the run after measuring
// it; the next correction starts from that gain, the one the meter holds.
TEST_F(VFCalibrationEmulatorTest, ALimitedGainIsWrittenMeasuredAndKept) {
  SetCalWord(0, "000000100000");
  FollowCalibrator(0, 300, 0);
  StartStep(FirstRangeButton);
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(CalWordOf(0), "FF9E58FFFFFA");
  EXPECT_EQ(page.VFGain, 16777210.0f / 1048576);
  EXPECT_EQ(RowCells(2)[1], "15.999994");
  EXPECT_EQ(Instruction(), kVFLimitedText);
  EXPECT_EQ(InstructionBox(), forms::colours::Red);
  EXPECT_EQ(page.cmdVFRdyRpt.Caption(), "Repeat");
  EXPECT_TRUE(calibrator.Operating);

  const auto low = static_cast<std::int32_t>(text::Val(grid.TextMatrix(2, 3)));
  const auto high = static_cast<std::int32_t>(text::Val(grid.TextMatrix(2, 4)));
  const VFCorrection next = CorrectVFCalWord(*VFRangeConstantsOf(0), low, high, page.VFGain, page.VFOffset);
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(CalWordOf(0), next.CalWord);
  EXPECT_EQ(Instruction(), kVFLimitedText);
}

// A reading without digits after a correction: nothing more is computed or written, the output goes to standby
// and the next click measures the value now in the meter before it corrects anything.
TEST_F(VFCalibrationEmulatorTest, AReadingWithoutDigitsIsNeverANumber) {
  SetCalWord(0, "000000100000");
  FollowCalibrator(0, 6253.125, -24962.5);
  const auto follow = meter.Display;
  meter.Display = [follow](const std::array<std::uint16_t, 256>& words) {
    return words[0xC3] == 0 ? follow(words) : std::string("OL.");
  };
  StartStep(FirstRangeButton);
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(RowCells(2), (Cells{"2", ".9995", "-50", "", "", "", ""}));  // "OL." is no reading
  EXPECT_EQ(WordWrites(0xC3), Lines{"W3C3FFFFCE0FFDF4"});
  EXPECT_EQ(Instruction(),
            "The meter shows no number (overload or open input?).\r\nCheck all connections and try again.");
  EXPECT_EQ(InstructionBox(), forms::colours::Red);
  ASSERT_FALSE(OutputCommands().empty());
  EXPECT_EQ(OutputCommands().back(), "OUT 0 V, 0 Hz ; STBY");
  EXPECT_EQ(page.cmdVFRdyRpt.Caption(), "Ready");

  meter.Display = follow;
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(RowCells(1), (Cells{"1", ".9995", "-50", "0", "100000", "", ""}));
  EXPECT_EQ(grid.Rows(), 3);
}

TEST_F(VFCalibrationEmulatorTest, AnUnconfirmedOutputMeasuresNothing) {
  SetCalWord(0, "000000100000");
  FollowCalibrator(0, 6253.125, -24962.5);
  StartStep(FirstRangeButton);
  calibrator.OperateFault = true;
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(RowCells(1), (Cells{"1", "1.", "", "", "", "", ""}));
  EXPECT_EQ(Instruction(), "The calibrator did not confirm its output.\r\nCheck all connections and try again.");
  EXPECT_EQ(InstructionBox(), forms::colours::Red);
  EXPECT_TRUE(WordWrites(0xC3).empty());
  EXPECT_EQ(page.cmdVFRdyRpt.Caption(), "Ready");
}

// A value that does not come back is neither judged nor replaced; Ready reads it again first.
TEST_F(VFCalibrationEmulatorTest, AnUnreadableValueIsReadAgainBeforeAnything) {
  SetCalWord(0, "00000007FFFF");
  FollowCalibrator(0, 6253.125, -24962.5);
  meter.Garbage = true;
  StartStep(FirstRangeButton);
  meter.Garbage = false;
  EXPECT_EQ(main.CurrentCalWord, "");
  EXPECT_EQ(page.lblVFGain.Caption(), "");
  EXPECT_EQ(page.lblVFOffset.Caption(), "");
  EXPECT_EQ(Instruction(),
            "The meter's calibration value could not be read.\r\nCheck the meter's connection, then click \"Ready\".");
  EXPECT_EQ(InstructionBox(), forms::colours::Red);
  EXPECT_TRUE(page.cmdVFRdyRpt.Enabled());
  EXPECT_TRUE(WordWrites(0xC3).empty());
  EXPECT_TRUE(OutputCommands().empty());

  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  ASSERT_FALSE(WordWrites(0xC3).empty());
  EXPECT_EQ(WordWrites(0xC3).front(), "W3C3FF77451428F6");  // the gain read now is judged
  EXPECT_EQ(grid.TextMatrix(1, 1), "1.26");
  EXPECT_EQ(grid.Rows(), 3);
}

// A write gets no reply: the nominal value written at the start is the meter's only once a reading taken with it
// came back. The meter drops out as it is written, for longer than the first reading is waited for; once it is
// back, Ready reads the range's value again and gives it the nominal value again before measuring. Meanwhile the
// page shows no value, and a limit changed in between brings back the Ready instruction, not the unreadable one.
TEST_F(VFCalibrationEmulatorTest, ANominalValueNoReadingShowedIsWrittenAgain) {
  constexpr std::int64_t dropOutMs = 40000;
  SetCalWord(0, "00012307FFFF");
  FollowCalibrator(0, 6253.125, -24962.5);
  meter.DropsOutAt = [](std::string_view command) { return command.starts_with("W3C3"); };
  meter.DropOutMs = dropOutMs;
  StartStep(FirstRangeButton);
  EXPECT_EQ(page.lblVFGain.Caption(), "1428F6");
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(RowCells(1), (Cells{"1", "1.26", "-35003", "", "", "", ""}));
  EXPECT_EQ(Instruction(), "No reading from the meter.\r\nCheck all connections and try again.");
  EXPECT_EQ(page.cmdVFRdyRpt.Caption(), "Ready");
  EXPECT_EQ(main.CurrentCalWord, "");
  EXPECT_EQ(page.lblVFGain.Caption(), "");
  EXPECT_EQ(page.lblVFOffset.Caption(), "");
  page.txtVFLim(0).setText("21");
  page.txtVFLim_LostFocus(0);
  EXPECT_EQ(Instruction(), kVFReadyText);

  platform.RunFor(dropOutMs);
  ASSERT_TRUE(meter.BackFromDropOut(platform.Now()));
  EXPECT_EQ(CalWordOf(0), "00012307FFFF");
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  const Lines writes = WordWrites(0xC3);
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[1], writes[0]);
  // Measured with the nominal value: gain 1.26 and offset -35003 on 50 and 100100 raw counts.
  EXPECT_EQ(RowCells(1), (Cells{"1", "1.26", "-35003", "-34940", "91123", "", ""}));
  EXPECT_EQ(page.lblVFGain.Caption(), CalWordOf(0).substr(6));
}

// A value a reading came back with stays known when the trial's other reading fails: the page goes on showing it,
// and the next Ready measures it without setting up the range and reading it again.
TEST_F(VFCalibrationEmulatorTest, AValueAReadingShowedStaysKnownThroughALaterFailure) {
  SetCalWord(0, "000000100000");
  FollowCalibrator(0, 6253.125, -24962.5);
  StartStep(FirstRangeButton);
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  const auto follow = meter.Display;
  meter.Display = [this, follow](const std::array<std::uint16_t, 256>& words) {
    const auto output = testing::CalibratorEmulator::ParseSetting(calibrator.Setting);
    return output && output->Value > 0.01 ? std::string("OL.") : follow(words);
  };
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(RowCells(3), (Cells{"3", ".9995", "-50", "0", "", "", ""}));
  EXPECT_EQ(page.cmdVFRdyRpt.Caption(), "Ready");
  EXPECT_EQ(page.lblVFGain.Caption(), "0FFDF4");
  EXPECT_EQ(page.lblVFOffset.Caption(), "FFFFCE");

  meter.Display = follow;
  const auto setUps = WordWrites(0x1C).size();
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_EQ(WordWrites(0x1C).size(), setUps);
  EXPECT_EQ(RowCells(1), (Cells{"1", ".9995", "-50", "0", "100000", "", ""}));
}

// While a run measures, no click on the page, no procedure button, no tab and no Setup acts; Done, once clicked,
// lets nothing put the output back on inside its standby.
TEST_F(VFCalibrationEmulatorTest, NothingActsInsideARunOrInsideDone) {
  SetCalWord(0, "000000100000");
  FollowCalibrator(0, 6253.125, -24962.5);
  StartStep(FirstRangeButton);
  bool checked = false;
  When([this] { return calibrator.Operating; },
       [&] {
         checked = true;
         EXPECT_FALSE(page.cmdDone.UserClick());
         EXPECT_FALSE(page.cmdVFRdyRpt.UserClick());
         EXPECT_FALSE(page.txtVFLim(0).UserClick());
         EXPECT_FALSE(main.cmdCalib(NominalizeButton).UserClick());
         EXPECT_FALSE(main.cmdSetup.UserClick());
         page.cmdVFRdyRpt_Click();  // from code: the phase turns it away
         main.tabCalib.setTab(0);   // snaps back
       });
  ASSERT_TRUE(page.cmdVFRdyRpt.UserClick());
  EXPECT_TRUE(checked);
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(main.tabCalib.Tab(), 4);

  bool insideDone = false;
  When([this] { return !calibrator.Operating && main.CurrentButton == FirstRangeButton; },
       [&] {
         insideDone = true;
         EXPECT_FALSE(page.cmdVFRdyRpt.Enabled());
         page.cmdVFRdyRpt_Click();
         EXPECT_FALSE(main.cmdCalib(NominalizeButton).UserClick());
       });
  ASSERT_TRUE(page.cmdDone.UserClick());
  EXPECT_TRUE(insideDone);
  ASSERT_FALSE(OutputCommands().empty());
  EXPECT_EQ(OutputCommands().back(), "OUT 0 V, 0 Hz ; STBY");
  EXPECT_EQ(main.CurrentButton, FirstRangeButton + 1);
  EXPECT_EQ(grid.Rows(), 1);
}

}  // namespace
}  // namespace tarvix
