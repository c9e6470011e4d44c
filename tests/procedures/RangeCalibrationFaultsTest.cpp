#include <algorithm>

#include "tests/procedures/RangePageFixture.h"

namespace tarvix {
namespace {

using Cells = std::vector<std::string>;
using Lines = std::vector<std::string>;

constexpr const char* kNoReadingText = "No reading from the meter\r\nClick \"Repeat\" to try again";
constexpr const char* kNoNumberText =
    "The meter shows no number (overload or open input?)\r\nClick \"Repeat\" to try again";
constexpr const char* kCalibratorText = "The calibrator did not confirm its output\r\nClick \"Repeat\" to try again";
constexpr const char* kUnreadableText = "The meter's calibration word is unreadable\r\nClick \"Repeat\" to try again";
constexpr const char* kNotComputableText = "No calibration word fits this reading\r\nClick \"Repeat\" to try again";
constexpr const char* kRemovingInputText = "Removing the input, please wait";

// What goes wrong on the bench: a meter or calibrator that stops answering, readings without digits, a word that
// cannot be read or computed, and the operator's clicks at awkward moments. The page says what happened in red,
// puts the output to standby and writes no word from a failed read.
class RangeCalibrationFaultsTest : public RangePageFixture {
 protected:
  // As soon as the page waits for Repeat, Accept or Reset after a failed trial of row `row`.
  void WhenFailed(int row, std::function<void()> action) {
    When([this, row] { return grid.Rows() == row + 1 && page.cmdRepeat.Enabled() && InstructionBox() == colours::Red; },
         std::move(action));
  }
  CalibratorLink& calibratorLink() { return program.calibrator(); }
  bool OutputInStandby() { return !calibrator.Operating && OutputCommands().back().ends_with("STBY"); }
};

TEST_F(RangeCalibrationFaultsTest, MeterFallingSilentDuringTheReadBackKeepsTheWordOfTheGoodReadings) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x1F, 0.2, 30000);
  const auto follow = meter.Display;
  int reads = 0;
  meter.Display = [&](const std::array<std::uint16_t, 256>& words) {
    if (++reads == 6) meter.Silent = true;  // the sixth reading is the last: three at each polarity
    return follow(words);
  };
  StartStep(14);

  Cells first, second;
  bool standbyAfterFirst = false, acceptOffered = false;
  std::string caption;
  WhenFailed(1, [&] {
    first = RowCells(1);
    EXPECT_EQ(Instruction(), kNoReadingText);
    standbyAfterFirst = OutputInStandby();
    acceptOffered = page.cmdAccept.Enabled();  // the row's word came from good readings
    caption = page.cmdStopReset.Caption();
    page.cmdRepeat.UserClick();
  });
  std::string secondInstruction;
  WhenFailed(2, [&] {
    second = RowCells(2);
    secondInstruction = Instruction();
    EXPECT_TRUE(page.cmdStopReset.UserClick());  // Reset
  });
  page.cmdReady.UserClick();

  EXPECT_EQ(first, (Cells{"1", "+80000\r\n-80000", "+80854\r\n-80854", "8000", "752F", "\r\n", "", ""}));
  EXPECT_TRUE(standbyAfterFirst);
  EXPECT_TRUE(acceptOffered);
  EXPECT_EQ(caption, "Reset");
  // No reading showed that the meter took 752F: the next trial reads the word again before anything else, gets
  // nothing, and applies no input.
  EXPECT_EQ(second, (Cells{"2", "+80000\r\n-80000", "\r\n", "", "", "", "", ""}));
  EXPECT_EQ(secondInstruction, "The meter's calibration word is unreadable\r\nClick \"Repeat\" to try again");
  EXPECT_EQ(WordWrites(0x1F), Lines{"W11F752F"});
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 200 mV ; OPER", "OUT -200 mV ; OPER", "OUT 0 V ; STBY"}));
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_EQ(Instruction(), kSetJumpersText);
}

TEST_F(RangeCalibrationFaultsTest, MeterFallingSilentInTheLiveReadingStillLetsTheRowBeAccepted) {
  ConnectEmulated(0x0002);
  FollowCalibrator(0x20, 2.0, 33000);
  StartStep(2);  // AC "2 V"
  WhenLive(1, [&] { meter.Silent = true; });
  bool standby = false;
  When([&] { return Instruction() == kNoReadingText && calibratorLink().CalOutputSafe; },
       [&] {
         standby = OutputInStandby();
         meter.Silent = false;
         EXPECT_TRUE(page.cmdAccept.UserClick());
       });
  page.cmdReady.UserClick();
  EXPECT_TRUE(standby);
  EXPECT_EQ(WordWrites(0x20), Lines{"W12080E9"});
  EXPECT_EQ(main.CurrentButton, 3);  // accepted: on to the next step
}

// A display without digits is no reading: the read fails, nothing is computed, and the page says the meter shows
// no number rather than sending the operator to the cable.
TEST_F(RangeCalibrationFaultsTest, AReadingWithoutDigitsComputesNothing) {
  ConnectEmulated(0x0002);
  meter.Display = [](const std::array<std::uint16_t, 256>&) { return std::string("--.---"); };
  StartStep(2);
  Cells row;
  WhenFailed(1, [&] {
    row = RowCells(1);
    EXPECT_EQ(Instruction(), kNoNumberText);
    EXPECT_TRUE(OutputInStandby());
    EXPECT_FALSE(page.cmdAccept.Enabled());
    page.cmdStopReset.UserClick();
  });
  page.cmdReady.UserClick();
  EXPECT_EQ(row, (Cells{"1", "72000", "", "8948", "", "", ""}));
  EXPECT_TRUE(WordWrites(0x20).empty());
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 1.8 V, 300 Hz ; OPER", "OUT 1 mV ; STBY"}));
}

TEST_F(RangeCalibrationFaultsTest, ACalibratorThatDropsOutIsNotReadBehind) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x20, 2.0, 33000);
  StartStep(4);
  calibrator.Silent = true;
  const int readingsBefore = CommandCount("B1");
  WhenFailed(1, [&] {
    EXPECT_EQ(Instruction(), kCalibratorText);
    EXPECT_TRUE(OutputInStandby());  // the standby went out, though nothing confirms it
    page.cmdStopReset.UserClick();
  });
  page.cmdReady.UserClick();
  EXPECT_EQ(CommandCount("B1"), readingsBefore);
  EXPECT_TRUE(WordWrites(0x20).empty());
  EXPECT_EQ(meter.Word(0x20), 0x8948);
}

// The new word was read at one polarity, then the calibrator did not confirm the other: the reading left from the
// old word must not be paired with the new one into a turnover and an error that look like a result.
TEST_F(RangeCalibrationFaultsTest, ACalibratorDroppingOutAtTheTurnoverShowsNoErrorFromTheOldWord) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x20, 2.0, 33000, 10);
  StartStep(4);  // "2 V"
  auto outputs = [this] { return OutputCommands().size(); };
  calibrator.Garble = [outputs](const std::string& reply) { return outputs() >= 3 ? std::string() : reply; };
  Cells row;
  WhenFailed(1, [&] {
    row = RowCells(1);
    EXPECT_EQ(Instruction(), kCalibratorText);
    calibrator.Garble = nullptr;
    page.cmdStopReset.UserClick();
  });
  page.cmdReady.UserClick();
  EXPECT_EQ(row, (Cells{"1", "+80000\r\n-80000", "+80664\r\n-80644", "8948", "80E7", "\r\n-79990", "", ""}));
}

// The notice and the buttons agree at every moment, looked at after every event pass and while a message box shows:
// while a trial runs its notice is the trial's own, a notice names a button only while that button can be clicked,
// and while the notice asks to wait for the input's removal nothing on the page can be, through the standby that ends
// the trials and the box of a standby the calibrator did not confirm. The calibrator refuses the first output, then
// takes it; a good trial is repeated once more and the series ended.
TEST_F(RangeCalibrationFaultsTest, ANoticeAsksForRepeatOnlyWhileRepeatIsOffered) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x20, 2.0, 33000);
  const forms::Frame& shown = main.fraCalib(RangeCalibrationPage::CalibPage);
  auto offered = [this](const std::string& button) {
    if (button == "Ready") return page.cmdReady.Enabled() && page.cmdReady.Left() > 0;
    if (button == "Repeat") return page.cmdRepeat.Enabled() && page.cmdRepeat.Left() > 0;
    if (button == "Stop") return page.cmdStopReset.Enabled() && page.cmdStopReset.Caption() == "Stop";
    return false;
  };
  Lines disagreements;
  platform.EveryPass = [&] {
    if (!shown.Visible()) return;
    const bool trialRuns = offered("Stop");
    bool disagree = trialRuns && Instruction() != kStopText;
    for (const char* button : {"Ready", "Repeat", "Stop"}) {
      const bool named = Instruction().find('"' + std::string(button) + '"') != std::string::npos;
      disagree = disagree || (named && !offered(button));
    }
    // Asked to wait, the operator finds nothing on the page that takes a click (and would then be ignored).
    const bool pageOffered = page.cmdReady.Enabled() || page.cmdRepeat.Enabled() || page.cmdStopReset.Enabled() ||
                             page.cmdAccept.Enabled() || grid.Enabled();
    disagree = disagree || (Instruction() == kRemovingInputText && pageOffered);
    if (disagree && (disagreements.empty() || disagreements.back() != Instruction())) {
      disagreements.push_back(Instruction());
    }
  };
  const struct {
    const char* name;
    bool stopInTrial;  // else the series ends in the live phase of its third trial
    forms::CommandButton& end;
    bool standbyConfirmed;
    int buttonAfter;
  } cases[] = {
      {"Accept", false, page.cmdAccept, true, 5},
      {"Reset", false, page.cmdStopReset, true, 4},
      {"Stop", true, page.cmdStopReset, true, 4},
      {"Accept, standby not confirmed", false, page.cmdAccept, false, 5},
      {"Reset, standby not confirmed", false, page.cmdStopReset, false, 4},
  };
  auto standbyBoxes = [this] {
    return std::ranges::count_if(platform.MessageBoxes, [](const auto& box) {
      return box.Text.starts_with("The calibrator did not confirm its standby");
    });
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    disagreements.clear();
    calibrator.Silent = false;
    StartStep(4);
    const auto boxesBefore = standbyBoxes();
    calibrator.OperateFault = true;
    Lines notices;
    WhenFailed(1, [&] {
      notices.push_back(Instruction());
      calibrator.OperateFault = false;
      EXPECT_TRUE(page.cmdRepeat.UserClick());
    });
    WhenLive(2, [&] {
      notices.push_back(Instruction());
      EXPECT_TRUE(page.cmdRepeat.UserClick());
    });
    auto endSeries = [&] {
      calibrator.Silent = !c.standbyConfirmed;
      EXPECT_TRUE(c.end.UserClick());
    };
    if (c.stopInTrial) {
      When([&] { return grid.Rows() == 4 && offered("Stop"); }, endSeries);
    } else {
      WhenLive(3, endSeries);
    }
    page.cmdReady.UserClick();
    EXPECT_EQ(notices, (Lines{kCalibratorText, kRepeatText}));
    EXPECT_EQ(disagreements, Lines{});
    EXPECT_EQ(standbyBoxes() - boxesBefore, c.standbyConfirmed ? 0 : 1);
    EXPECT_EQ(main.CurrentButton, c.buttonAfter);
  }
  platform.EveryPass = nullptr;
}

TEST_F(RangeCalibrationFaultsTest, AnUnreadableWordIsReadAgainBeforeTheNextTrial) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x1F, 0.2, 30000);
  meter.Silent = true;
  StartStep(14);
  EXPECT_EQ(main.CurrentCalWord, "");

  Cells first, second;
  WhenFailed(1, [&] {
    first = RowCells(1);
    EXPECT_EQ(Instruction(), kUnreadableText);
    EXPECT_TRUE(OutputCommands().empty());  // nothing applied without a word to correct
    meter.Silent = false;
    page.cmdRepeat.UserClick();
  });
  WhenLive(2, [&] {
    second = RowCells(2);
    page.cmdAccept.UserClick();
  });
  page.cmdReady.UserClick();
  EXPECT_EQ(first, (Cells{"1", "+80000\r\n-80000", "\r\n", "", "", "", "", ""}));
  EXPECT_EQ(second, (Cells{"2", "+80000\r\n-80000", "+80854\r\n-80854", "8000", "752F", "+80000\r\n-80000", "0", "0"}));
  EXPECT_EQ(WordWrites(0x1F), Lines{"W11F752F"});
}

TEST_F(RangeCalibrationFaultsTest, AZeroSpanOnARatioStepWritesNothing) {
  ConnectEmulated(0x0001);
  meter.Display = [](const std::array<std::uint16_t, 256>&) { return std::string("0.000"); };  // leads off
  StartStep(14);
  Cells row;
  WhenFailed(1, [&] {
    row = RowCells(1);
    EXPECT_EQ(Instruction(), kNotComputableText);
    EXPECT_TRUE(OutputInStandby());
    page.cmdStopReset.UserClick();
  });
  page.cmdReady.UserClick();
  EXPECT_EQ(row, (Cells{"1", "+80000\r\n-80000", "+0000\r\n+0000", "8000", "", "", "", ""}));
  EXPECT_TRUE(WordWrites(0x1F).empty());
  EXPECT_EQ(main.CurrentCalWord, "8000");
}

// Quit, or the close box, inside any wait of the trials: the output goes to standby and local, the meter's SCALE
// back to 1, and nothing of the interrupted trial is written.
TEST_F(RangeCalibrationFaultsTest, QuitOrTheCloseBoxInsideATrialReleasesTheInstruments) {
  struct Case {
    const char* name;
    bool inTheLivePhase;  // else during the first settled reading
    bool closeBox;
  };
  for (const Case& c : {Case{"Quit in the live reading", true, false}, Case{"Quit in a settled reading", false, false},
                        Case{"close box in a settled reading", false, true}}) {
    SCOPED_TRACE(c.name);
    ProgramWithInstruments bench;
    auto& comms = bench.program.tables().Comms;
    comms.CalPort = 2;
    comms.DpmPort = 1;
    comms.UseOutputSwitch = false;
    bench.main.cmdSetup_Click();
    bench.Connect();
    ASSERT_TRUE(bench.main.CommsEstablished);
    ASSERT_TRUE(bench.main.cmdCalib(4).UserClick());
    auto& range = bench.program.rangeCalibration();
    auto quit = [&] {
      if (c.closeBox) {
        bench.main.Form().UserClose();
      } else {
        bench.main.cmdQuit.UserClick();
      }
    };
    std::function<void()> poll = [&] {
      const bool now = c.inTheLivePhase ? range.cmdRepeat.Enabled() : bench.meter.Commands().back() == "B1";
      if (now) {
        quit();
      } else {
        bench.platform.After(50, poll);
      }
    };
    bench.platform.After(50, poll);
    const auto before = bench.meter.Commands().size();
    EXPECT_THROW(range.cmdReady.UserClick(), testing::ProgramEnded);
    EXPECT_FALSE(bench.calibrator.Operating);
    EXPECT_EQ(bench.calibrator.Commands.back(), "LOCAL");
    const auto commands = bench.meter.Commands();
    int wordWrites = 0;
    for (auto i = before; i < commands.size(); ++i) wordWrites += commands[i].starts_with("W120") ? 1 : 0;
    EXPECT_EQ(wordWrites, c.inTheLivePhase ? 1 : 0);
    EXPECT_EQ(bench.meter.WordsHex(5, 3), "000000100001");  // SCALE 1
  }
}

// While trials run, Setup, the tabs, the procedure buttons and Ready change nothing; the trials go on to Accept.
TEST_F(RangeCalibrationFaultsTest, TheWindowIsLockedWhileTrialsRun) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x20, 2.0, 33000);
  StartStep(4);
  WhenLive(1, [&] {
    EXPECT_FALSE(main.cmdSetup.UserClick());
    main.tabCalib.UserSelectTab(2);
    EXPECT_EQ(main.tabCalib.Tab(), 0);
    EXPECT_FALSE(main.cmdCalib(5).UserClick());
    EXPECT_FALSE(page.cmdReady.UserClick());
    page.cmdReady_Click();  // even when it reaches the handler
    EXPECT_EQ(grid.Rows(), 2);
    page.cmdRepeat.UserClick();
    // Inside Repeat's wait a row would choose nothing: the grid is greyed, Stop is offered.
    EXPECT_FALSE(grid.UserClickCell(1, 2));
    EXPECT_TRUE(page.cmdStopReset.Enabled());
  });
  // After Accept, inside its wait, nothing that could change what it accepts is offered.
  WhenLive(2, [&] {
    platform.After(200, [&] {
      EXPECT_FALSE(grid.UserClickCell(1, 2));
      EXPECT_FALSE(page.cmdStopReset.UserClick());
      page.cmdRepeat_Click();
      page.cmdStopReset_Click();
    });
    page.cmdAccept.UserClick();
  });
  page.cmdReady.UserClick();
  EXPECT_EQ(program.tables().CurrentTab, 0);
  EXPECT_EQ(main.CurrentButton, 5);  // accepted, not reset
  EXPECT_EQ(WordWrites(0x20), (Lines{"W12080E7", "W12080E7"}));
  EXPECT_FALSE(platform.ScriptPending());
}

// A Stop after Repeat cancels the new trial; Setup and the tabs, which act only once the page has ended its trials,
// find the output in standby.
TEST_F(RangeCalibrationFaultsTest, StopAfterRepeatEndsTheSeriesAndEveryWayOffLeavesTheOutputInStandby) {
  ConnectEmulated(0x0001);
  FollowCalibrator(0x20, 2.0, 33000);
  StartStep(4);
  WhenLive(1, [&] {
    page.cmdRepeat.UserClick();
    EXPECT_EQ(page.cmdStopReset.Caption(), "Stop");
    platform.After(800, [&] { EXPECT_TRUE(page.cmdStopReset.UserClick()); });
  });
  page.cmdReady.UserClick();
  EXPECT_EQ(grid.Rows(), 1);
  EXPECT_TRUE(OutputInStandby());
  EXPECT_EQ(WordWrites(0x20), Lines{"W12080E7"});  // the first trial's word stays; the second wrote none

  main.tabCalib.UserSelectTab(2);
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_FALSE(main.fraCalib(4).Visible());
  main.tabCalib.UserSelectTab(0);
  StartStep(4);
  EXPECT_TRUE(main.cmdSetup.UserClick());
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_TRUE(main.fraCalib(1).Visible());
}

}  // namespace
}  // namespace tarvix
