#include <memory>

#include "tests/procedures/FirstCyclePageFixture.h"

namespace tarvix {
namespace {

// The first-cycle page against the wire-level meter and calibrator. The meter streams records whose columns follow
// the calibrator's output a little late, so the word the page writes is the one the records were made for.
class FirstCycleEmulatorTest : public FirstCyclePageFixture {};

// What the DC points average to with the fixture's stream.
const std::vector<Cells> kDcAverages = {
    {"+200 mV", "6",  "22", "16", "38", "12", "28", "1512", "1512", "1512", "1000"},
    {"+100 mV", "8",  "18", "18", "34", "14", "24", "1256", "1256", "1256", "1000"},
    {"0 V",     "10", "14", "20", "30", "16", "20", "1000", "1000", "1000", "1000"},
    {"-100 mV", "12", "10", "22", "26", "18", "16", "744",  "744",  "744",  "1000"},
    {"-200 mV", "14", "6",  "24", "22", "20", "12", "488",  "488",  "488",  "1000"},
};

// A DC board: five points, each collected after the points before have left the port; the averages, the working
// values, M = 3 and B = 6 in word 0x33, and the meter back in its normal mode.
TEST_F(FirstCycleEmulatorTest, DcRunCollectsEveryPointAndEntersMAndB) {
  StartEmulatedDC();
  EXPECT_EQ(main.CurrentStepCode, 14);
  EXPECT_EQ(Status(), kSetJumpersText);
  EXPECT_EQ(StatusBox(), colours::Cyan);
  EXPECT_EQ(page.cmdFCReady.Caption(), "Ready");
  EXPECT_TRUE(page.cmdFCReady.HasFocus());
  EXPECT_FALSE(page.cmdFCCancel.Enabled());
  EXPECT_TRUE(page.cmdDone.Visible());
  EXPECT_TRUE(page.cmdDone.Enabled());
  EXPECT_EQ(averages.Rows(), 6);
  EXPECT_TRUE(ResultsEmpty());

  bool lockedDuringRun = false;
  When([this] { return meter.Streaming(); },
       [&] {
         EXPECT_EQ(Status(), kCollectingText);
         EXPECT_TRUE(page.cmdFCCancel.HasFocus());
         lockedDuringRun = !main.ProcButtonsEnabled && !main.cmdSetup.Enabled() && !page.cmdFCReady.Enabled() &&
                           !page.cmdDone.Enabled();
       });
  const std::size_t before = meter.Commands().size();
  Run();

  EXPECT_TRUE(lockedDuringRun);
  // Word 0x33 and words 0x14..0x11 read; SCALE 1, word 0x33 cleared, words 0x12..0x10 in first-cycle mode (word
  // 0x11, the filter word, kept); the stream; the normal mode again and read back; M and B written and read back.
  EXPECT_EQ(CommandsFrom(before), (Lines{"X133Z", "X414", "W305000000100001Z", "W1330000Z", "W312015000360060", "V6",
                                         "C0", "A1", "W11221D1Z", "W305000000100004", "X112Z", "X305Z", "W1330306",
                                         "X133Z"}));
  EXPECT_EQ(OutputCommands(), (Lines{"OUT +200 mV ; OPER", "OUT +100 mV ; OPER", "OUT 0 V ; OPER",
                                     "OUT -100 mV ; OPER", "OUT -200 mV ; OPER", "OUT 0 V ; STBY"}));
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(GridRow(averages, r), kDcAverages[r - 1]) << r;
  EXPECT_EQ(GridRow(working, 1), (Cells{"TGND", "2.", "10.", "5."}));
  EXPECT_EQ(GridRow(working, 2), (Cells{"GNDT", "4.", "14.", "3.5"}));
  EXPECT_EQ(GridRow(working, 4), (Cells{"QDT", "4.", "30.", "7.5"}));
  EXPECT_EQ(GridRow(working, 6), (Cells{"REFT", "4.", "20.", "5."}));
  EXPECT_EQ(page.lblM.Caption(), "M = 3");
  EXPECT_EQ(page.lblB.Caption(), "B = 6");
  EXPECT_EQ(meter.Word(FirstCycle::CorrectionWord), 0x0306);
  EXPECT_EQ(meter.Word(0x10), 0x0060);
  ExpectMeterRestored();

  EXPECT_EQ(Status(), kEnteredText);
  EXPECT_EQ(StatusBox(), colours::Green);
  EXPECT_EQ(page.cmdFCReady.Caption(), "Repeat");
  EXPECT_TRUE(page.cmdFCReady.Enabled());
  EXPECT_FALSE(page.cmdFCCancel.Enabled());
  EXPECT_TRUE(page.cmdDone.HasFocus());
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_FALSE(program.flags().CancelRequested);
  EXPECT_FALSE(platform.ScriptPending());

  // Done moves on to the next button of the sequence.
  EXPECT_TRUE(page.cmdDone.UserClick());
  EXPECT_EQ(main.CurrentButton, 2);
}


// The input points of each board, and the configuration the meter gets for the collection.
struct BoardCase {
  const char* board;
  std::uint16_t boardWord;
  std::uint16_t rangeWord;  // the range code the meter holds, which tells Temp from DC
  Lines outputs;            // the points the calibrator gets, then its standby
  Lines gridPoints;
  std::string configWrite;  // the write of the first-cycle words, from words 0x14..0x11 as set below
};

void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.board; }

class FirstCycleBoardTest : public FirstCyclePageFixture, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(FirstCycleBoardTest, PointsAndConfiguration) {
  const BoardCase& c = GetParam();
  meter.SetWord(0x10, c.rangeWord);
  meter.SetWord(0x14, 0x4A14);  // the words a thermocouple board's write carries over
  meter.SetWord(0x13, 0x3B13);
  ConnectEmulated(c.boardWord);
  StreamFollowsCalibrator();
  StartFirstCycle();
  EXPECT_NE(main.fraInputs.Left(), forms::ParkedLeft);  // the wiring drawing is shown
  const bool acTab = main.tabCalib.Tab() == 1;
  EXPECT_EQ(page.cmdDone.Visible(), !acTab);
  EXPECT_EQ(page.cmdDone.Enabled(), !acTab);
  const std::size_t before = meter.Commands().size();
  Run();

  EXPECT_EQ(OutputCommands(), c.outputs);
  Lines points;
  for (int r = 1; r < averages.Rows(); ++r) points.push_back(averages.TextMatrix(r, 0));
  EXPECT_EQ(points, c.gridPoints);
  const Lines commands = CommandsFrom(before);
  ASSERT_GT(commands.size(), 4u);
  EXPECT_EQ(commands[4], c.configWrite);
  EXPECT_EQ(Status(), kEnteredText);
  EXPECT_EQ(page.cmdFCReady.HasFocus(), acTab);
  EXPECT_EQ(page.cmdDone.HasFocus(), !acTab);
}

const Lines kFivePoints200 = {"+200 mV", "+100 mV", "0 V", "-100 mV", "-200 mV"};
const Lines kFiveOutputs200 = {"OUT +200 mV ; OPER", "OUT +100 mV ; OPER", "OUT 0 V ; OPER", "OUT -100 mV ; OPER",
                               "OUT -200 mV ; OPER", "OUT 0 V ; STBY"};

INSTANTIATE_TEST_SUITE_P(
    Boards, FirstCycleBoardTest,
    ::testing::Values(
        BoardCase{"DC", 0x0001, 0x0060, kFiveOutputs200, kFivePoints200, "W312015000360060"},
        BoardCase{"AC", 0x0002, 0x0080,
                  {"OUT 200 mV, 300 Hz ; OPER", "OUT 100 mV, 300 Hz ; OPER", "OUT 1 mV, 300 Hz ; OPER",
                   "OUT 1 mV ; STBY"},
                  {"200 mV", "100 mV", "1 mV"}, "W312015000360080"},
        BoardCase{"LC", 0x0003, 0x00C0, kFiveOutputs200, kFivePoints200, "W3120150003600D3"},
        BoardCase{"TC", 0x0031, 0x0040,
                  {"OUT +56 mV ; OPER", "OUT +28 mV ; OPER", "OUT 0 V ; OPER", "OUT -28 mV ; OPER",
                   "OUT -56 mV ; OPER", "OUT 0 V ; STBY"},
                  {"+56 mV", "+28 mV", "0 V", "-28 mV", "-56 mV"}, "W615" "0001" "4A14" "3B13" "0150" "0036" "0060"},
        BoardCase{"Temp", 0x0001, 0x0040,
                  {"OUT +76 mV ; OPER", "OUT +38 mV ; OPER", "OUT 0 V ; OPER", "OUT -38 mV ; OPER",
                   "OUT -76 mV ; OPER", "OUT 0 V ; STBY"},
                  {"+76 mV", "+38 mV", "0 V", "-38 mV", "-76 mV"}, "W312015000360060"},
        BoardCase{"RTD", 0x0041, 0x0050,
                  {"OUT 76 mV ; OPER", "OUT 38 mV ; OPER", "OUT 0 V ; OPER", "OUT 0 V ; STBY"},
                  {"76 mV", "38 mV", "0 V"}, "W3120150003600E0"}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.board); });

// Every way a run can fail: the red status, "Retry", empty grids, the earlier correction back in word 0x33 and the
// meter in its normal mode again (unless nothing in it was changed).
struct FailureCase {
  const char* name;
  std::function<void(FirstCyclePageFixture&)> arrange;
  const char* status;
  bool meterChanged;  // the meter was put into first-cycle mode
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FirstCycleFailureTest : public FirstCyclePageFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FirstCycleFailureTest, ShowsWhyAndLeavesTheEarlierCorrection) {
  const FailureCase& c = GetParam();
  StartEmulatedDC();
  c.arrange(*this);
  const std::size_t before = meter.Commands().size();
  Run();

  EXPECT_EQ(Status(), c.status);
  EXPECT_EQ(StatusBox(), colours::Red);
  EXPECT_EQ(page.cmdFCReady.Caption(), "Retry");
  EXPECT_TRUE(page.cmdFCReady.Enabled());
  EXPECT_FALSE(page.cmdFCCancel.Enabled());
  EXPECT_TRUE(page.cmdDone.HasFocus());
  EXPECT_TRUE(main.ProcButtonsEnabled);
  EXPECT_TRUE(ResultsEmpty());
  EXPECT_FALSE(program.flags().CancelRequested);
  EXPECT_EQ(meter.Word(FirstCycle::CorrectionWord), OldCorrection);
  const Lines commands = CommandsFrom(before);
  if (c.meterChanged) {
    EXPECT_EQ(CommandCount("V6"), 1);
    ExpectMeterRestored();
  } else {
    EXPECT_EQ(commands, (Lines{"X133Z"}));
    EXPECT_TRUE(OutputCommands().empty());
  }
}

// Loses one byte of the stream in each of the first `tries` collections, once each has synchronised; returns the
// count of bytes lost.
std::shared_ptr<const int> LoseAByteInTries(FirstCyclePageFixture& f, int tries) {
  auto lost = std::make_shared<int>(0);
  f.meter.StreamChunkSize = 7;
  f.meter.LoseStreamByte = [&f, tries, lost, lostInThisTry = false](std::int64_t) mutable {
    if (!f.fc.FCSynced) {
      lostInThisTry = false;
      return false;
    }
    if (lostInThisTry || *lost == tries) return false;
    lostInThisTry = true;
    ++*lost;
    return true;
  };
  return lost;
}

const std::string kNoSyncRecord("#\0\0\0", 4);

INSTANTIATE_TEST_SUITE_P(
    Failures, FirstCycleFailureTest,
    ::testing::Values(
        FailureCase{"SilentMeter", [](FirstCyclePageFixture& f) { f.meter.StreamRecordLimit = 0; }, kTimeoutText, true},
        // The first point needs about 450 records from "V6" on.
        FailureCase{"MeterStopsInAPoint", [](FirstCyclePageFixture& f) { f.meter.StreamRecordLimit = 400; },
                    kTimeoutText, true},
        FailureCase{"NoRecordBeginsWithTheMark",
                    [](FirstCyclePageFixture& f) {
                      f.meter.FirstCycleRecord = [](std::int64_t) { return kNoSyncRecord; };
                    },
                    kNoSyncText, true},
        FailureCase{"BytesThatNeverEndARecord",
                    [](FirstCyclePageFixture& f) {
                      f.meter.LoseStreamByte = [](std::int64_t n) { return n % 5 == 4; };  // every 255
                    },
                    kNoSyncText, true},
        FailureCase{"AByteLostInEachOfThreeTries",
                    [](FirstCyclePageFixture& f) { LoseAByteInTries(f, 3); },
                    kDataErrorText, true},
        FailureCase{"RecordsTooFarApart",
                    [](FirstCyclePageFixture& f) { f.StreamFollowsCalibrator({3000, 4, 2, 4, 2, 4}); },
                    kDataErrorText, true},
        FailureCase{"MBeyondAByte",
                    [](FirstCyclePageFixture& f) { f.StreamFollowsCalibrator({200, 200, 200, 200, 200, 200}); },
                    kDataErrorText, true},
        FailureCase{"MAndBDoNotReadBack",
                    [](FirstCyclePageFixture& f) {
                      // Once the ending was read back: the next reply is that of M and B.
                      f.When([&f] { return f.CommandCount("X305Z") == 1; },
                             [&f] { f.meter.ScriptNextReply("0000\r"); });
                    },
                    kNotEnteredText, true},
        FailureCase{"CorrectionUnreadable", [](FirstCyclePageFixture& f) { f.meter.ScriptNextReply("06X0\r"); },
                    kConfigUnreadableText, false},
        FailureCase{"CalibratorRefusesItsOutput", [](FirstCyclePageFixture& f) { f.calibrator.OperateFault = true; },
                    kCalibratorSilentText, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Cancel in each phase of a run: "Aborted" in red, and the meter as it was before, its correction included.
struct CancelCase {
  const char* name;
  std::function<bool(FirstCyclePageFixture&)> when;  // the click comes as soon as this holds
  bool meterChanged;                                  // the first-cycle words were already written
  int streams;                                        // "V6" commands sent
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class FirstCycleCancelTest : public FirstCyclePageFixture, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(FirstCycleCancelTest, AbortsAndLeavesTheEarlierCorrection) {
  const CancelCase& c = GetParam();
  StartEmulatedDC();
  const std::size_t before = meter.Commands().size();
  When([this, &c] { return c.when(*this); }, [this] { EXPECT_TRUE(page.cmdFCCancel.UserClick()); });
  Run();

  EXPECT_EQ(Status(), kAbortedText);
  EXPECT_EQ(StatusBox(), colours::Red);
  EXPECT_EQ(page.cmdFCReady.Caption(), "Retry");
  EXPECT_TRUE(page.cmdDone.HasFocus());
  EXPECT_TRUE(ResultsEmpty());
  EXPECT_FALSE(program.flags().CancelRequested);
  EXPECT_EQ(meter.Word(FirstCycle::CorrectionWord), OldCorrection);
  const Lines commands = CommandsFrom(before);
  EXPECT_EQ(CommandCount("V6"), c.streams);
  if (c.meterChanged) {
    ExpectMeterRestored();
  } else {
    EXPECT_EQ(commands, (Lines{"X133Z"}));
  }
  EXPECT_FALSE(platform.ScriptPending());
}

bool sent(FirstCyclePageFixture& f, const std::string& command) { return f.CommandCount(command) > 0; }

INSTANTIATE_TEST_SUITE_P(
    Phases, FirstCycleCancelTest,
    ::testing::Values(
        CancelCase{"WhileTheCorrectionIsRead", [](FirstCyclePageFixture& f) { return sent(f, "X133Z"); }, false, 0},
        CancelCase{"WhileTheMeterIsSetUp", [](FirstCyclePageFixture& f) { return sent(f, "W312015000360060"); }, true,
                   0},
        CancelCase{"WhileAPointIsApplied", [](FirstCyclePageFixture& f) { return !f.OutputCommands().empty(); }, true,
                   1},
        CancelCase{"WhileRecordsAreCollected",
                   [](FirstCyclePageFixture& f) { return !f.averages.TextMatrix(1, 1).empty(); }, true, 1}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// Once the records are in, Cancel is no longer offered: not while the meter leaves first-cycle mode (its standby must
// be confirmed), nor while M and B are written.
TEST_F(FirstCycleEmulatorTest, ACancelAfterTheCollectionStopsNothing) {
  StartEmulatedDC();
  bool offeredWhileEnding = true;
  When([this] { return CommandCount("C0") > 0; },
       [&] { offeredWhileEnding = page.cmdFCCancel.Enabled() || page.cmdFCCancel.UserClick(); });
  Run();
  EXPECT_FALSE(offeredWhileEnding);
  EXPECT_EQ(Status(), kEnteredText);
  EXPECT_EQ(meter.Word(FirstCycle::CorrectionWord), 0x0306);
  EXPECT_TRUE(page.cmdDone.HasFocus());
  EXPECT_FALSE(program.flags().CancelRequested);

  bool offered = true;
  When([this] { return CommandCount("W1330306") == 2; },
       [&] { offered = page.cmdFCCancel.Enabled() || page.cmdFCCancel.UserClick(); });
  Run();
  EXPECT_FALSE(offered);
  EXPECT_EQ(Status(), kEnteredText);
  EXPECT_TRUE(page.cmdDone.HasFocus());
}

// "Repeat" empties both grids and the M and B labels before the next run fills them again.
TEST_F(FirstCycleEmulatorTest, RepeatClearsTheResultsFirst) {
  StartEmulatedDC();
  Run();
  ASSERT_EQ(page.lblM.Caption(), "M = 3");
  bool clearedAtStart = false;
  When([this] { return Status() == kCollectingText; }, [&] { clearedAtStart = ResultsEmpty(); });
  Run();
  EXPECT_TRUE(clearedAtStart);
  EXPECT_EQ(page.lblM.Caption(), "M = 3");
  EXPECT_EQ(page.cmdFCReady.Caption(), "Repeat");
}

// Records split across reads, and a byte lost after the stream was synchronised: the records after it are counted
// one short, their groups come from the wrong records and fail the difference check, and the point is collected
// again from a fresh "!". Nothing of a damaged try reaches the grid; the third try of a point is its last.
TEST_F(FirstCycleEmulatorTest, ALostByteCostsATryButNoData) {
  StartEmulatedDC();
  const auto lost = LoseAByteInTries(*this, 2);
  Run();
  EXPECT_EQ(*lost, 2);
  EXPECT_EQ(Status(), kEnteredText);
  EXPECT_EQ(GridRow(averages, 1), kDcAverages[0]);
  EXPECT_EQ(meter.Word(FirstCycle::CorrectionWord), 0x0306);
}

// The meter drops out right after the last point, for 3 s or for good: it misses the commands that end its
// first-cycle mode and keeps streaming with SCALE 1. The ending is read back and sent again once, the earlier
// correction with it; a meter that is still not back is reported, its correction too, and nothing is written into it.
TEST_F(FirstCycleEmulatorTest, AMeterThatMissesTheEndingIsToldAgainOrReported) {
  struct Case {
    const char* name;
    std::int64_t silentMs;  // 0: for good
    bool restored;
  } cases[] = {
      {"three seconds", 3000, true},
      {"for good", 0, false},
  };
  StartEmulatedDC();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto show = fc.StepAveraged;
    fc.StepAveraged = [this, show, c](int step) {
      show(step);
      if (step != fc.FCStepCount) return;
      meter.Silent = true;
      if (c.silentMs > 0) platform.After(c.silentMs, [this] { meter.Silent = false; });
    };
    Run();
    fc.StepAveraged = show;
    if (c.restored) {
      EXPECT_EQ(Status(), kEnteredText);
      ExpectMeterRestored();
      EXPECT_EQ(meter.Word(FirstCycle::CorrectionWord), 0x0306);
      EXPECT_EQ(CommandCount("C0"), 2);
    } else {
      EXPECT_EQ(Status(), kNothingBackText);
      EXPECT_EQ(StatusBox(), colours::Red);
      EXPECT_EQ(page.cmdFCReady.Caption(), "Retry");
      EXPECT_TRUE(ResultsEmpty());
      EXPECT_TRUE(meter.Streaming());
    }
  }
}

// The calibrator's line dies at the end of the collection: the ending's standby is never confirmed (and Cancel cannot
// cut it short), so the panel says Unknown and the operator is told, once, to switch the output off by hand.
TEST_F(FirstCycleEmulatorTest, AnUnconfirmedEndingStandbyIsNeverTakenForSafe) {
  StartEmulatedDC();
  const auto show = fc.StepAveraged;
  fc.StepAveraged = [this, show](int step) {
    show(step);
    if (step != fc.FCStepCount) return;
    calibratorPort().Vanish("The device is gone");
    // The ending's standby cannot be cancelled: Cancel is no longer offered once the meter is being put back.
    When([this] { return CommandCount("A1") > 0; }, [this] { EXPECT_FALSE(page.cmdFCCancel.UserClick()); });
  };
  Run();
  EXPECT_TRUE(calibrator.Operating);
  EXPECT_EQ(calibrator.Setting, "-200 mV");
  EXPECT_EQ(main.lblOutput.Caption(), "Unknown");
  EXPECT_EQ(main.lblFlag.Caption(), "WARNING");
  EXPECT_FALSE(program.calibrator().CalOutputSafe);
  ASSERT_EQ(platform.MessageBoxes.size(), 1u);
  EXPECT_EQ(platform.MessageBoxes[0].Title, "Calibrator Output");

  ASSERT_TRUE(page.cmdDone.UserClick());
  EXPECT_NE(main.lblFlag.Caption(), "SAFE");
  EXPECT_FALSE(program.calibrator().CalOutputSafe);
  EXPECT_EQ(platform.MessageBoxes.size(), 1u);
}

// Quit inside the collection: the run is cancelled, the meter leaves first-cycle mode with its earlier correction,
// the output goes to standby, and then the program ends.
TEST_F(FirstCycleEmulatorTest, QuitInsideTheRunRestoresTheMeterFirst) {
  StartEmulatedDC();
  When([this] { return !averages.TextMatrix(2, 1).empty(); }, [this] { EXPECT_TRUE(main.cmdQuit.UserClick()); });
  EXPECT_THROW(Run(), testing::ProgramEnded);
  EXPECT_EQ(platform.EndProgramCalls, 1);
  EXPECT_EQ(meter.Word(FirstCycle::CorrectionWord), OldCorrection);
  EXPECT_FALSE(meter.Streaming());
  EXPECT_EQ(meter.Word(0x12), 0x21D1);
  EXPECT_FALSE(calibrator.Operating);
  EXPECT_EQ(OutputCommands().size(), 4u);  // two points, the standby of the run and that of Quit
}

}  // namespace
}  // namespace tarvix
