#include <functional>

#include "tests/memtools/VerifyPageFixture.h"

namespace tarvix {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kTryAgain = "\r\nClick \"Ready\" to try this range again";

// What goes wrong during a reading: a meter that does not answer, a reading that is no number or does not fit, a
// calibrator that does not confirm its output, clicks that come when they must not. Nothing is stored from it, the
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
  EXPECT_EQ(Instruction(), kReadyText);
  EXPECT_EQ(InstructionBox(), colours::Cyan);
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

// A meter that stays silent for the reading's whole time limit: nothing stored, said in red.
TEST_F(VerifyFaultsTest, SilentMeterIsReportedAndNothingIsStored) {
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  meter.Silent = true;
  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  EXPECT_EQ(Instruction(), std::string("No reading from the meter: nothing was stored") + kTryAgain);
  EXPECT_EQ(InstructionBox(), colours::Red);
  EXPECT_EQ(Contents(TempFile()), std::string(162, ' '));
  ExpectRangeOfferedAgain();
}

TEST_F(VerifyFaultsTest, ReadingsThatAreNoNumberOrDoNotFitAreNeverCut) {
  struct Case {
    const char* display;
    const char* stored;  // nullptr: not stored, said in red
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
                std::string("The meter shows no number (overload or open input?): nothing was stored") + kTryAgain);
      EXPECT_EQ(InstructionBox(), colours::Red);
      EXPECT_EQ(Contents(TempFile()).substr(0, 6), kBlank);  // the last one stored does not stay
    }
    ExpectRangeOfferedAgain();
  }
}

// A reading that fails blanks its record, so that a reused file never pairs this run's reading with an earlier run's
// reading of the same range; what was said in red stays.
TEST_F(VerifyFaultsTest, FailedReadingBlanksItsRecordInAReusedFile) {
  const std::string earlier = "+11111-22222";
  const std::string silent = "No reading from the meter: nothing was stored";
  const std::string unconfirmed = "The calibrator did not confirm its output";
  auto press = [](forms::CommandButton& button) { EXPECT_TRUE(button.UserClick()); };
  auto silentOK = [&] {
    meter.Silent = true;
    press(page.cmdVfyOK);
  };
  auto unconfirmedNext = [&](forms::CommandButton& next) {
    calibrator.OperateFault = true;
    press(next);
  };
  const struct {
    const char* name;
    int stepsBefore;  // of Ready, OK, OK: taken before the fault
    bool atNegative;  // the positive reading was stored first
    std::function<void()> fault;
    std::string notice;  // empty: none
  } cases[] = {
      {"silent meter at +", 1, false, silentOK, silent},
      {"silent meter at -", 2, true, silentOK, silent},
      {"cancel in the reading at +", 1, false,
       [&] {
         When([this] { return ReadingUnderway(); }, [&] { press(page.cmdVfyCancel); });
         silentOK();
       },
       ""},
      {"cancel before OK at +", 1, false, [&] { press(page.cmdVfyCancel); }, ""},
      {"cancel before OK at -", 2, true, [&] { press(page.cmdVfyCancel); }, ""},
      {"unconfirmed output at +", 0, false, [&] { unconfirmedNext(page.cmdVfyReady); }, unconfirmed},
      {"unconfirmed output at -", 1, true, [&] { unconfirmedNext(page.cmdVfyOK); }, unconfirmed},
  };
  forms::CommandButton* const steps[] = {&page.cmdVfyReady, &page.cmdVfyOK, &page.cmdVfyOK};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    meter.Silent = false;
    calibrator.OperateFault = false;
    Write(InDirectory("unit.vfy"), earlier + std::string(150, ' '));
    platform.AnswerNextFileDialog(InDirectory("unit.vfy").string());
    ASSERT_TRUE(page.cmdFileSpec.UserClick());
    ASSERT_TRUE(page.cmdVfyRng(0).UserClick());
    for (int step = 0; step < c.stepsBefore; ++step) {
      ASSERT_TRUE(steps[step]->UserClick());
    }
    c.fault();

    const std::string stored = c.atNegative ? "+80000" + kBlank : kBlank + "-22222";
    EXPECT_EQ(Contents(InDirectory("unit.vfy")).substr(0, 12), stored);
    EXPECT_EQ(page.lblVfyRdg(0).Caption(), stored.substr(0, 6));
    EXPECT_EQ(page.lblVfyRdg(1).Caption(), stored.substr(6));
    if (c.notice.empty()) {
      EXPECT_EQ(Instruction(), kReadyText);
    } else {
      EXPECT_EQ(Instruction(), c.notice + kTryAgain);
      EXPECT_EQ(InstructionBox(), colours::Red);
    }
    EXPECT_FALSE(calibrator.Operating);
  }
}

TEST_F(VerifyFaultsTest, OutputTheCalibratorDoesNotConfirmIsTakenAwayBeforeAnyReading) {
  calibrator.OperateFault = true;
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  EXPECT_EQ(Instruction(), std::string("The calibrator did not confirm its output") + kTryAgain);
  EXPECT_EQ(InstructionBox(), colours::Red);
  ExpectRangeOfferedAgain();

  // Refused at the negative input: the positive reading is kept, the negative is not taken.
  calibrator.OperateFault = false;
  ASSERT_TRUE(page.cmdVfyReady.UserClick());
  calibrator.OperateFault = true;
  ASSERT_TRUE(page.cmdVfyOK.UserClick());
  EXPECT_EQ(Instruction(), std::string("The calibrator did not confirm its output") + kTryAgain);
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
