#include <functional>

#include "tests/memtools/VerifyPageFixture.h"

namespace tarvix {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kTryAgain = "\r\nClick \"Ready\" to try this range again";

// What goes wrong during a reading: a meter that does not answer, a reading that is no number or does not fit, a
// calibrator that does not confirm its output, clicks that come when they must not. No number is stored from it, the
// input is removed and the range can be tried again. On a DC board with the temporary file.
class VerifyFaultsTest : public VerifyPageFixture {
 protected:
  void SetUp() override {
    ConnectEmulated(0x0001);
    StartVerify();
    ASSERT_TRUE(page.chkTempFile.UserClick());
  }
  bool ReadingUnderway() { return page.cmdVfyCancel.Enabled() && !page.cmdVfyOK.Enabled(); }
  // The page after a reading that stored nothing: range 0 selected again, the input removed, the way off open.
  void ExpectRangeOfferedAgain() {
    EXPECT_EQ(SelectedRange(), 0);
    EXPECT_FALSE(calibrator.Operating);
    EXPECT_EQ(OutputCommands().back(), "OUT 0 V ; STBY");
    EXPECT_TRUE(main.ProcButtonsEnabled);
    EXPECT_TRUE(page.cmdVfyReady.Enabled());
    EXPECT_TRUE(page.cmdVfyReady.HasFocus());
    EXPECT_FALSE(page.cmdVfyOK.Enabled());
    EXPECT_FALSE(page.cmdVfyCancel.Enabled());
    EXPECT_EQ(page.shpVfyRdg(0).FillColor(), colours::InfoBackground);
    EXPECT_EQ(page.shpVfyRdg(1).FillColor(), colours::InfoBackground);
  }
};

TEST_F(VerifyFaultsTest, CancelEndsTheWaitForASilentMeterAndStoresNothing) {
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  meter.Silent = true;
  std::int64_t cancelledAt = 0;
  When([this] { return ReadingUnderway() && platform.Now() > 3000; },
       [&] {
         cancelledAt = platform.Now();
         EXPECT_TRUE(page.cmdVfyCancel.UserClick());
       });
  const std::int64_t okAt = platform.Now();
  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  EXPECT_GT(cancelledAt, okAt);
  EXPECT_LT(platform.Now() - cancelledAt, 5000);  // not the meter's 30 s

  EXPECT_EQ(Contents(TempFile()), std::string(162, ' '));
  EXPECT_EQ(Readings(), Lines(18, kBlank));
  EXPECT_EQ(Instruction(), std::string("Cancelled: nothing was stored") + kTryAgain);
  EXPECT_FALSE(program.flags().CancelRequested);
  ExpectRangeOfferedAgain();

  meter.Silent = false;
  TakeRange(true);
  EXPECT_EQ(Contents(TempFile()).substr(0, 12), "+80000-80000");
}

TEST_F(VerifyFaultsTest, CancelBeforeOkTakesTheInputAwayAndKeepsWhatWasStored) {
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  ASSERT_TRUE(page.cmdVfyCancel.UserClick());
  EXPECT_EQ(Readings(), Lines(18, kBlank));
  ExpectRangeOfferedAgain();

  // The positive reading stays stored when the negative one is abandoned.
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  ASSERT_TRUE(page.cmdVfyCancel.UserClick());
  EXPECT_EQ(Contents(TempFile()).substr(0, 12), "+80000      ");
  EXPECT_EQ(page.lblVfyRdg(1).Caption(), kBlank);
  ExpectRangeOfferedAgain();
}

// A meter that stays silent for the reading's whole time limit: the reading is stored as blank, said in red.
TEST_F(VerifyFaultsTest, SilentMeterIsReportedAndItsReadingStoredBlank) {
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  meter.Silent = true;
  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  EXPECT_EQ(Instruction(),
            std::string("No reading from the meter: +200 mV and -200 mV blanked in the file") + kTryAgain);
  EXPECT_EQ(InstructionBox(), colours::Red);
  EXPECT_EQ(Contents(TempFile()), std::string(162, ' '));
  ExpectRangeOfferedAgain();
}

TEST_F(VerifyFaultsTest, ReadingsThatAreNoNumberOrDoNotFitAreNeverCut) {
  struct Case {
    const char* display;
    const char* stored;  // nullptr: stored as blank, said in red
  };
  const Case cases[] = {
      {"-1234.567", "******"},  // "-1234567": seven characters
      {"123.4567", "******"},   // "+1234567"
      {"9.9999", "+99999"},
      {"+19.995", "+19995"},  // the meter's own "+" is not doubled
      {"0.000", " +0000"},
      {"-.----", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    meter.Display = [&c](const std::array<std::uint16_t, 256>&) { return std::string(c.display); };
    ASSERT_TRUE(page.cmdVfyReady.UserClick());
    ASSERT_TRUE(page.cmdVfyOK.UserClick());
    if (c.stored) {
      EXPECT_EQ(page.lblVfyRdg(0).Caption(), c.stored);
      EXPECT_EQ(Contents(TempFile()).substr(0, 6), c.stored);
      ASSERT_TRUE(page.cmdVfyCancel.UserClick());
    } else {
      // A display without digits is no reading, and not the cable's fault.
      EXPECT_EQ(Instruction(),
                std::string("The meter shows no number (overload or open input?): +200 mV and -200 mV blanked in "
                            "the file") +
                    kTryAgain);
      EXPECT_EQ(InstructionBox(), colours::Red);
      EXPECT_EQ(Contents(TempFile()).substr(0, 6), kBlank);  // the last one stored does not stay
    }
    ExpectRangeOfferedAgain();
  }
}

// A reused file keeps an earlier run's readings of a range until this run reads the range: a Cancel or an output the
// calibrator did not confirm at the positive input leaves the file as it was. A failed reading is stored as six
// blanks, and so that no earlier run's reading stands beside this run's, a failed positive reading blanks the negative
// record too, and whatever ends the negative reading after a stored positive one leaves it blank. The notice in red
// says what became of the file.
TEST_F(VerifyFaultsTest, ReusedFileKeepsAnEarlierRunsReadingsUntilThisRunReadsTheRange) {
  const std::string earlier = "+11111-22222";
  const std::string cancelled = "Cancelled";
  const std::string silent = "No reading from the meter";
  const std::string noNumber = "The meter shows no number (overload or open input?)";
  const std::string unconfirmed = "The calibrator did not confirm its output";
  const std::string nothingStored = ": nothing was stored";
  const std::string bothBlanked = ": +200 mV and -200 mV blanked in the file";
  const std::string negativeBlanked = ": -200 mV blanked in the file";
  auto press = [](forms::CommandButton& button) { EXPECT_TRUE(button.UserClick()); };
  auto cancel = [&] { press(page.cmdVfyCancel); };
  auto silentOK = [&] {
    meter.Silent = true;
    press(page.cmdVfyOK);
  };
  auto cancelInReading = [&] {
    When([this] { return ReadingUnderway(); }, [&] { press(page.cmdVfyCancel); });
    silentOK();
  };
  auto noNumberOK = [&] {
    meter.Display = [](const std::array<std::uint16_t, 256>&) { return std::string("-.----"); };
    press(page.cmdVfyOK);
  };
  auto unconfirmedNext = [&](forms::CommandButton& next) {
    calibrator.OperateFault = true;
    press(next);
  };
  const struct {
    const char* name;
    int stepsBefore;  // of Ready, OK, OK: taken before the fault
    std::function<void()> fault;
    std::string records;  // records 1 and 2 afterwards
    std::string notice;   // its first line
  } cases[] = {
      {"cancel before OK at +", 1, cancel, earlier, cancelled + nothingStored},
      {"cancel in the reading at +", 1, cancelInReading, earlier, cancelled + nothingStored},
      {"unconfirmed output at +", 0, [&] { unconfirmedNext(page.cmdVfyReady); }, earlier, unconfirmed + nothingStored},
      {"silent meter at +", 1, silentOK, kBlank + kBlank, silent + bothBlanked},
      {"no number at +", 1, noNumberOK, kBlank + kBlank, noNumber + bothBlanked},
      {"cancel before OK at -", 2, cancel, "+80000" + kBlank, cancelled + negativeBlanked},
      {"cancel in the reading at -", 2, cancelInReading, "+80000" + kBlank, cancelled + negativeBlanked},
      {"unconfirmed output at -", 1, [&] { unconfirmedNext(page.cmdVfyOK); }, "+80000" + kBlank,
       unconfirmed + negativeBlanked},
      {"silent meter at -", 2, silentOK, "+80000" + kBlank, silent + negativeBlanked},
      {"no number at -", 2, noNumberOK, "+80000" + kBlank, noNumber + negativeBlanked},
  };
  forms::CommandButton* const steps[] = {&page.cmdVfyReady, &page.cmdVfyOK, &page.cmdVfyOK};
  const std::string rest(150, ' ');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    meter.Silent = false;
    FollowCalibrator();
    calibrator.OperateFault = false;
    Write(InDirectory("unit.vfy"), earlier + rest);
    platform.AnswerNextFileDialog(InDirectory("unit.vfy").string());
    ASSERT_TRUE(page.cmdFileSpec.UserClick());
    ASSERT_TRUE(page.cmdVfyRng(0).UserClick());
    for (int step = 0; step < c.stepsBefore; ++step) {
      ASSERT_TRUE(steps[step]->UserClick());
    }
    c.fault();

    EXPECT_EQ(Contents(InDirectory("unit.vfy")), c.records + rest);
    EXPECT_EQ(page.lblVfyRdg(0).Caption(), c.records.substr(0, 6));
    EXPECT_EQ(page.lblVfyRdg(1).Caption(), c.records.substr(6));
    EXPECT_EQ(Instruction(), c.notice + kTryAgain);
    EXPECT_EQ(InstructionBox(), colours::Red);
    EXPECT_FALSE(calibrator.Operating);
  }
}

// How a run ends while the negative reading of a range is awaited.
enum class RunEnd { Killed, ProcedureButton, Tab, Setup, Quit, CloseBox };

struct RunEndCase {
  const char* name;
  RunEnd end;
};

void PrintTo(const RunEndCase& c, std::ostream* os) { *os << c.name; }

class VerifyRunEndTest : public VerifyPageFixture, public ::testing::WithParamInterface<RunEndCase> {};

// Once this run stored a range's positive reading, an earlier run's negative reading is gone from a reused file, at
// every moment a kill could come and whatever ends the run: a way off the window offers (refused while the negative
// input is applied), or Quit and the close box, which end the program there.
TEST_P(VerifyRunEndTest, ThisRunsPositiveReadingNeverStandsBesideAnEarlierNegative) {
  ConnectEmulated(0x0001);
  StartVerify();
  const std::filesystem::path file = InDirectory("unit.vfy");
  const std::string rest(150, ' ');
  Write(file, "+11111-22222" + rest);
  platform.AnswerNextFileDialog(file.string());
  ASSERT_TRUE(page.cmdFileSpec.UserClick());
  ASSERT_TRUE(page.cmdVfyRng(0).UserClick());
  std::string paired;  // the range's records at a moment they held readings of two runs
  platform.EveryPass = [&] {
    const std::string records = Contents(file).substr(0, 12);
    if (records.starts_with("+80000") && !records.ends_with(kBlank)) paired = records;
  };
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  EXPECT_EQ(page.lblVfyRdg(1).Caption(), kBlank);
  switch (GetParam().end) {
    case RunEnd::Killed:
      break;  // the file as it is when the program is killed here
    case RunEnd::ProcedureButton:
      main.cmdCalib(0).UserClick();
      break;
    case RunEnd::Tab:
      main.tabCalib.UserSelectTab(2);
      break;
    case RunEnd::Setup:
      main.cmdSetup.UserClick();
      break;
    case RunEnd::Quit:
      EXPECT_THROW(main.cmdQuit.UserClick(), testing::ProgramEnded);
      break;
    case RunEnd::CloseBox:
      EXPECT_THROW(main.Form().UserClose(), testing::ProgramEnded);
      break;
  }
  platform.EveryPass = nullptr;
  EXPECT_EQ(paired, "");
  EXPECT_EQ(Contents(file), "+80000" + kBlank + rest);
}

INSTANTIATE_TEST_SUITE_P(AfterThePositiveReading, VerifyRunEndTest,
                         ::testing::Values(RunEndCase{"Killed", RunEnd::Killed},
                                           RunEndCase{"ProcedureButton", RunEnd::ProcedureButton},
                                           RunEndCase{"Tab", RunEnd::Tab}, RunEndCase{"Setup", RunEnd::Setup},
                                           RunEndCase{"Quit", RunEnd::Quit},
                                           RunEndCase{"CloseBox", RunEnd::CloseBox}),
                         [](const ::testing::TestParamInfo<RunEndCase>& info) { return info.param.name; });

// A file that can no longer be written (its drive gone, or write-protected meanwhile, which holds for root too) is
// said to be so and keeps what it held; "nothing was stored" only when nothing was to be.
TEST_F(VerifyFaultsTest, FileThatCanNoLongerBeWrittenIsSaid) {
  namespace fs = std::filesystem;
  const fs::path file = InDirectory("unit.vfy");
  const std::string earlierRun = "+11111-22222" + std::string(150, ' ');
  const struct {
    const char* name;
    std::function<void()> takeAway;
    std::function<void(const std::string&)> expectKept;
  } cases[] = {
      {"drive gone",
       [&file] {
         fs::remove(file);
         fs::create_directory(file);
       },
       [](const std::string&) {}},
      {"write-protected", [&file] { fs::permissions(file, fs::perms::owner_read | fs::perms::others_read); },
       [&file](const std::string& held) { EXPECT_EQ(Contents(file), held); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file);
    Write(file, earlierRun);
    platform.AnswerNextFileDialog(file.string());
    ASSERT_TRUE(page.cmdFileSpec.UserClick());
    ASSERT_TRUE(page.cmdVfyRng(0).UserClick());

    ASSERT_TRUE(page.cmdVfyReady.UserClick());
    c.takeAway();
    ASSERT_TRUE(page.cmdVfyOK.UserClick());
    EXPECT_EQ(Instruction(), std::string("The verification file could not be written: nothing was stored") + kTryAgain);
    EXPECT_EQ(InstructionBox(), colours::Red);
    EXPECT_EQ(page.lblVfyRdg(0).Caption(), "+11111");
    EXPECT_EQ(SelectedRange(), 0);
    EXPECT_FALSE(calibrator.Operating);
    c.expectKept(earlierRun);

    // Gone after the positive reading was stored: the negative reading could not be blanked either.
    fs::remove_all(file);
    Write(file, earlierRun);
    ASSERT_TRUE(page.cmdVfyReady.UserClick());
    ASSERT_TRUE(page.cmdVfyOK.UserClick());
    c.takeAway();
    ASSERT_TRUE(page.cmdVfyOK.UserClick());
    EXPECT_EQ(Instruction(), std::string("The verification file could not be written") + kTryAgain);
    EXPECT_EQ(page.lblVfyRdg(0).Caption(), "+80000");
    EXPECT_EQ(SelectedRange(), 0);
    EXPECT_FALSE(calibrator.Operating);
    c.expectKept("+80000" + kBlank + earlierRun.substr(12));
    ASSERT_TRUE(page.cmdVfyDone.UserClick());
  }
}

TEST_F(VerifyFaultsTest, OutputTheCalibratorDoesNotConfirmIsTakenAwayBeforeAnyReading) {
  calibrator.OperateFault = true;
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  EXPECT_EQ(Instruction(), std::string("The calibrator did not confirm its output: nothing was stored") + kTryAgain);
  EXPECT_EQ(InstructionBox(), colours::Red);
  ExpectRangeOfferedAgain();

  // Refused at the negative input: the positive reading is kept, the negative is not taken.
  calibrator.OperateFault = false;
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  calibrator.OperateFault = true;
  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  EXPECT_EQ(Instruction(),
            std::string("The calibrator did not confirm its output: -200 mV blanked in the file") + kTryAgain);
  EXPECT_EQ(Contents(TempFile()).substr(0, 12), "+80000      ");
  ExpectRangeOfferedAgain();
}

// Handlers that run inside the reading's wait, or in a phase that does not offer their control, change nothing.
TEST_F(VerifyFaultsTest, ClicksInTheWrongPhaseChangeNothing) {
  page.cmdVfyOK_Click();
  page.cmdVfyCancel_Click();
  EXPECT_TRUE(OutputCommands().empty());
  EXPECT_EQ(page.VerifyFilePath, "Vfy$Temp.txt");

  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  page.cmdVfyReady_Click();
  page.cmdVfyRng_Click(3);
  EXPECT_EQ(OutputCommands(), Lines{"OUT 200 mV ; OPER"});

  platform.AnswerNextFileDialog(InDirectory("other.vfy").string());
  When([this] { return ReadingUnderway(); },
       [this] {
         page.cmdVfyOK_Click();
         page.cmdVfyReady_Click();
         page.cmdVfyRng_Click(3);
         page.cmdVfyDone_Click();
         page.cmdVfyPrint_Click();
         page.cmdFileSpec_Click();
         page.chkTempFile.setValue(forms::CheckBox::Unchecked);
       });
  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  EXPECT_EQ(page.chkTempFile.Value(), forms::CheckBox::Checked);
  EXPECT_EQ(page.VerifyFilePath, "Vfy$Temp.txt");
  EXPECT_FALSE(std::filesystem::exists(InDirectory("other.vfy")));
  EXPECT_EQ(platform.Printer.Documents, 0);
  EXPECT_EQ(page.lblVfyRdg(0).Caption(), "+80000");
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 200 mV ; OPER", "OUT -200 mV ; OPER"}));
  EXPECT_EQ(SelectedRange(), 0);
  EXPECT_TRUE(page.cmdVfyOK.Enabled());
}

}  // namespace
}  // namespace tarvix
