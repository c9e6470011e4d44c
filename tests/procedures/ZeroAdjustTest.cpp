/*
 * Drives the zero-adjust page through its steps on two boards, each with simulated or wire-level
 * instruments. Each run checks instruction texts, captions, focus, control positions, the output
 * label, the flag and the signals sent to the calibrator. On AC2 the page runs Start, the TP1
 * zero, the DC jumper, the balance, jumper removal and the duty-cycle step before Done. On AC3 it
 * runs the balance alone and leaves through Accept. The balance's measure and adjust passes are
 * scripted as predicate and action pairs. These are queued before the click that starts the
 * balance, since the passes run inside that click.
 */
#include <string>

#include "tests/procedures/GuidedPageFixture.h"

namespace tarvix {
namespace {

namespace colours = forms::colours;

// Texts are compared whole, \r\n breaks included, so any change to wording or spacing on the page
// must be mirrored here.
constexpr const char* kStartText =
    "Set jumpers and apply input as shown, then click \"Start\"\r\nMake sure that the DC jumper is NOT installed";
constexpr const char* kTP1Text =
    "Connect external meter to TP1 and adjust R3\r\nfor minimum reading on the external meter.\r\n\r\n"
    "Click \"Next\" when finished.";
constexpr const char* kDCJumperText = "Remove the TP1 connection and install\r\nthe DC jumper, then click \"Next\".";
constexpr const char* kWaitPlusText = "Wait for +10 mV reading to settle, then click \"OK\".";
constexpr const char* kRemoveJumperText = "Remove the DC jumper, then click \"Next\".";
constexpr const char* kDutyCycleText = "Adjust R25 for equal duty cycle.\r\n\r\nClick \"Done\" when finished.";

// The sign, "+" or "-", goes directly before 10 mV, so MeasureText("-") speaks of a -10 mV
// reading.
std::string MeasureText(const std::string& sign) {
  return "Wait for " + sign +
         "10 mV reading to settle, then:\r\n\r\nClick \"Accept\" if the two readings are equal.\r\n"
         "Otherwise, click \"OK\".";
}
// r is the designation after R as the page shows it, such as 10 on AC2 or "9 (A)" on AC3.
// recommended follows a fixed run of spaces that must match exactly.
std::string AdjustText(const std::string& r, const std::string& sign, const std::string& recommended) {
  return "Adjust R" + r + " for desired " + sign + "10 mV reading, then click \"OK\".\r\n\r\n" +
         "                     Recommended reading:  " + recommended;
}

using ZeroAdjustTest = GuidedPageFixture;

// The AC2 board with the simulators: every step and pass in order, the simulated readings meeting at 4000 after the
// first adjust pass, the R25 step, and Done moving on to the R13/R14 trim with the output in standby.
TEST_F(ZeroAdjustTest, AC2RunsEveryStepWithTheSimulators) {
  ConnectSimulated(AC2Board);
  StartStep(ZeroAdjustButton);
  // Every later check reads this page's controls, so the test stops if it did not open.
  ASSERT_TRUE(main.fraCalib(ZeroAdjustPage::CalibPage).Visible());
  EXPECT_EQ(zero.lblTitle.Caption(), "ZERO ADJUST");
  EXPECT_EQ(ZeroAdjText(), kStartText);
  EXPECT_EQ(ZeroAdjBox(), colours::Cyan);
  EXPECT_EQ(zero.cmdZeroAdj.Caption(), "Start");
  EXPECT_TRUE(zero.cmdZeroAdj.HasFocus());
  // On AC2, Start sits at 2730 and Done at 5730. lblZA(0) stays at -4000, the Left the Start
  // button takes during the passes.
  EXPECT_EQ(zero.cmdZeroAdj.Left(), 2730);
  EXPECT_EQ(zero.cmdDone.Left(), 5730);
  EXPECT_EQ(zero.lblZA(0).Left(), -4000);
  EXPECT_TRUE(main.cmdCalib(TrimButton).Enabled());  // the operator may still leave

  // From the TP1 step on, Done and the trim button are disabled, and the output shows 0.0 V for
  // the TP1 zero.
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  EXPECT_EQ(ZeroAdjText(), kTP1Text);
  EXPECT_EQ(zero.cmdZeroAdj.Caption(), "Next");
  EXPECT_FALSE(zero.cmdDone.Enabled());
  EXPECT_FALSE(main.cmdCalib(TrimButton).Enabled());
  EXPECT_EQ(main.lblOutput.Caption(), "0.0 V");
  // The DC jumper step keeps the flag SAFE; the wire-level AC2 run shows standby sent on this
  // click.
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  EXPECT_EQ(ZeroAdjText(), kDCJumperText);
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");

  // The simulated meter reads 3980 at +10 mV and 4020 at -10 mV until the first adjust pass, then
  // 4000 for both. The +10 mV pass records 3980. The -10 mV measure pass offers Accept, and OK
  // there leads to an adjust pass for R10 recommending 4000, the mean of the two. The next +10 mV
  // measure pass matches, and Accept ends the balance.
  Script({
      {[this] { return ZeroAdjPass(kWaitPlusText)() && zero.lblZeroAdjRdg(0).Caption() == "3980"; },
       [this] {
         // While only the first reading is shown, Accept stays off and OK has focus. Accept's
         // Left, 2730, is where the Start button stood, and the Start button moves to -4000.
         EXPECT_FALSE(zero.cmdZeroAdjAccept.Enabled());
         EXPECT_TRUE(zero.cmdZeroAdjOK.HasFocus());
         EXPECT_EQ(zero.cmdZeroAdjAccept.Left(), 2730);
         EXPECT_EQ(zero.cmdZeroAdj.Left(), -4000);
         zero.cmdZeroAdjOK.UserClick();
       }},
      {[this] { return zero.cmdZeroAdjAccept.Enabled() && zero.lblZeroAdjRdg(1).Caption() == "4020"; },
       [this] {
         // The measure pass keeps the first pass's reading beside the new one.
         EXPECT_EQ(ZeroAdjText(), MeasureText("-"));
         EXPECT_EQ(zero.lblZeroAdjRdg(0).Caption(), "3980");
         zero.cmdZeroAdjOK.UserClick();
       }},
      {[this] { return ZeroAdjPass(AdjustText("10", "-", "4000"))() && zero.lblZeroAdjRdg(1).Caption() == "4000"; },
       [this] {
         // An adjust pass offers only OK.
         EXPECT_FALSE(zero.cmdZeroAdjAccept.Enabled());
         zero.cmdZeroAdjOK.UserClick();
       }},
      {[this] { return zero.cmdZeroAdjAccept.Enabled() && zero.lblZeroAdjRdg(0).Caption() == "4000"; },
       [this] {
         EXPECT_EQ(ZeroAdjText(), MeasureText("+"));
         EXPECT_EQ(zero.lblZeroAdjRdg(1).Caption(), "4000");
         zero.cmdZeroAdjAccept.UserClick();
       }},
  });
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());  // the balance runs inside this click
  EXPECT_EQ(ZeroAdjText(), kRemoveJumperText);
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  EXPECT_EQ(zero.lblZA(0).Left(), -4000);
  EXPECT_TRUE(zero.cmdZeroAdj.HasFocus());
  EXPECT_FALSE(main.cmdCalib(TrimButton).Enabled());

  // The duty-cycle step drives 2.0 mV, sent as 2 mV at 300 Hz in the wire-level run. It disables
  // Next and focuses Done, and Done opens the resistor trim page.
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  EXPECT_EQ(ZeroAdjText(), kDutyCycleText);
  EXPECT_EQ(main.lblOutput.Caption(), "2.0 mV");
  EXPECT_FALSE(zero.cmdZeroAdj.Enabled());
  EXPECT_TRUE(zero.cmdDone.HasFocus());
  ASSERT_TRUE(zero.cmdDone.UserClick());
  EXPECT_EQ(main.CurrentButton, TrimButton);
  EXPECT_TRUE(main.fraCalib(ResistorTrimPage::CalibPage).Visible());
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
}

// AC3 with the wire-level instruments: the first Start goes straight to the balance, the adjust instruction names
// R9 (A) and recommends the mean of 3980 and 4021 (4000, the half going to the even neighbour), the signals go out in
// order and Accept moves on to the next procedure by itself, the output in standby.
TEST_F(ZeroAdjustTest, AC3BalancesAgainstTheEmulatorsAndMovesOnByItself) {
  ConnectEmulated(AC3Board);
  // Readings maps each calibrator output to the meter's reply text; 3.980 shows on the page as
  // 3980.
  Readings = {{"+10 mV", "3.980"}, {"-10 mV", "4.021"}};
  FollowCalibrator();
  // Counting the word 5 writes before Start lets the check below confirm that Start adds exactly
  // one.
  const std::size_t scaleWrites = WordWrites(5).size();
  StartStep(ZeroAdjustButton);
  // The range of index 0, 200 mV, and SCALE 4.
  ASSERT_FALSE(WordWrites(0x11).empty());
  EXPECT_TRUE(WordWrites(0x11).back().ends_with("0080Z")) << WordWrites(0x11).back();
  ASSERT_EQ(WordWrites(5).size(), scaleWrites + 1);
  EXPECT_EQ(WordWrites(5).back(), "W305000000100004");
  // AC3 keeps Done parked and sets the Start button at 3480 instead of 2730.
  EXPECT_EQ(zero.cmdDone.Left(), forms::ParkedLeft);
  EXPECT_EQ(zero.cmdZeroAdj.Left(), 3480);
  EXPECT_EQ(zero.lblZA(1).Left(), 2725);
  EXPECT_EQ(ZeroAdjText(), "Set jumpers and apply input as shown, then click \"Start\"");
  // The cable note stands above the instruction in their band.
  EXPECT_EQ(zero.lblZeroAdj(1).Caption(),
            "Verify that the 2-pin cable is connected between\r\nthe Calibrator's Voltage pins and the AC board.");
  EXPECT_GT(zero.lblZeroAdj(1).Left(), 0);
  EXPECT_LT(zero.shpZeroAdj(1).Top() + zero.shpZeroAdj(1).Height(), zero.shpZeroAdj(0).Top());
  // Clearing the log here leaves only the balance's signals for the output check at the end.
  calibrator.Commands.clear();

  Script({
      {[this] { return ZeroAdjPass(kWaitPlusText)() && zero.lblZeroAdjRdg(0).Caption() == "3980"; },
       [this] { zero.cmdZeroAdjOK.UserClick(); }},
      {[this] { return zero.cmdZeroAdjAccept.Enabled() && zero.lblZeroAdjRdg(1).Caption() == "4021"; },
       [this] {
         EXPECT_EQ(zero.lblZeroAdjRdg(0).Caption(), "3980");
         zero.cmdZeroAdjOK.UserClick();
       }},
      {[this] { return ZeroAdjPass(AdjustText("9 (A)", "-", "4000"))() && zero.lblZeroAdjRdg(1).Caption() == "4021"; },
       [this] {
         // Setting both readings to 4.000 during the adjust pass makes the next measure pass see
         // them equal.
         EXPECT_EQ(ZeroAdjBox(), colours::Cyan);
         Readings["+10 mV"] = "4.000";
         Readings["-10 mV"] = "4.000";
         zero.cmdZeroAdjOK.UserClick();
       }},
      {[this] { return zero.cmdZeroAdjAccept.Enabled() && zero.lblZeroAdjRdg(0).Caption() == "4000"; },
       [this] { zero.cmdZeroAdjAccept.UserClick(); }},
  });
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  // The adjust pass sends nothing and works on the -10 mV already applied. The final +10 mV
  // measure is followed by standby once Accept ends the balance.
  EXPECT_EQ(OutputCommands(), (Lines{"OUT +10 mV ; OPER", "OUT -10 mV ; OPER", "OUT +10 mV ; OPER", "OUT 0 V, 0 Hz ; STBY"}));
  EXPECT_EQ(main.CurrentButton, TrimButton);  // "- Gain Trim"
  EXPECT_TRUE(main.fraCalib(ResistorTrimPage::CalibPage).Visible());
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
}

// A meter that stops answering ends each pass as OK would; Accept in a measure pass still ends the balance.
TEST_F(ZeroAdjustTest, ASilentMeterEndsEachPassAndAcceptStillEndsTheBalance) {
  ConnectEmulated(AC3Board);
  StartStep(ZeroAdjustButton);
  // With the meter silenced after Start, no reading ever arrives, so the reading label stays
  // empty.
  meter.Silent = true;
  Script({{[this] { return zero.cmdZeroAdjAccept.Enabled(); }, [this] { zero.cmdZeroAdjAccept.UserClick(); }}});
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  EXPECT_EQ(main.CurrentButton, TrimButton);
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  EXPECT_EQ(zero.lblZeroAdjRdg(0).Caption(), "");
}

// AC2 with the wire-level instruments: the signals of every step in order, from the 0 V of the TP1 zero to the
// standby after Done.
TEST_F(ZeroAdjustTest, AC2AppliesEveryStepsSignalInOrder) {
  ConnectEmulated(AC2Board);
  Readings = {{"+10 mV", "4.000"}, {"-10 mV", "4.000"}};
  FollowCalibrator();
  StartStep(ZeroAdjustButton);
  // Clearing after Start collects every signal from the TP1 step on.
  calibrator.Commands.clear();
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  EXPECT_EQ(ZeroAdjText(), kTP1Text);
  EXPECT_EQ(ZeroAdjBox(), colours::Cyan);
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  // The equal readings let Accept end the balance at the first measure pass, with no adjust pass.
  Script({
      {[this] { return ZeroAdjPass(kWaitPlusText)() && zero.lblZeroAdjRdg(0).Caption() == "4000"; },
       [this] { zero.cmdZeroAdjOK.UserClick(); }},
      {[this] { return zero.cmdZeroAdjAccept.Enabled() && zero.lblZeroAdjRdg(1).Caption() == "4000"; },
       [this] { zero.cmdZeroAdjAccept.UserClick(); }},
  });
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  EXPECT_EQ(ZeroAdjText(), kRemoveJumperText);
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  EXPECT_EQ(ZeroAdjText(), kDutyCycleText);
  ASSERT_TRUE(zero.cmdDone.UserClick());
  // The signals are 0 V for the TP1 zero, standby on the DC jumper step, and one +10 mV and -10 mV
  // pair. Then come standby after the balance, 2 mV at 300 Hz for the duty cycle, and standby
  // after Done.
  EXPECT_EQ(OutputCommands(), (Lines{"OUT 0 V ; OPER", "OUT 0 V, 0 Hz ; STBY", "OUT +10 mV ; OPER", "OUT -10 mV ; OPER",
                                     "OUT 0 V, 0 Hz ; STBY", "OUT 2 mV, 300 Hz ; OPER", "OUT 0 V, 0 Hz ; STBY"}));
  EXPECT_EQ(main.CurrentButton, TrimButton);
}

// AC3 with the simulators: straight to the balance, the readings meeting after the first adjust pass.
TEST_F(ZeroAdjustTest, AC3BalancesWithTheSimulators) {
  ConnectSimulated(AC3Board);
  StartStep(ZeroAdjustButton);
  // The simulated AC3 readings match AC2's, but the adjust instruction names R9 (A).
  Script({
      {[this] { return ZeroAdjPass(kWaitPlusText)() && zero.lblZeroAdjRdg(0).Caption() == "3980"; },
       [this] { zero.cmdZeroAdjOK.UserClick(); }},
      {[this] { return zero.cmdZeroAdjAccept.Enabled() && zero.lblZeroAdjRdg(1).Caption() == "4020"; },
       [this] { zero.cmdZeroAdjOK.UserClick(); }},
      {[this] { return ZeroAdjPass(AdjustText("9 (A)", "-", "4000"))() && zero.lblZeroAdjRdg(1).Caption() == "4000"; },
       [this] { zero.cmdZeroAdjOK.UserClick(); }},
      {[this] { return zero.cmdZeroAdjAccept.Enabled() && zero.lblZeroAdjRdg(0).Caption() == "4000"; },
       [this] { zero.cmdZeroAdjAccept.UserClick(); }},
  });
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  EXPECT_EQ(main.CurrentButton, TrimButton);
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
}

// Two clicks bring AC2 through the TP1 and DC jumper steps, so the helper's click starts the
// balance. The helper receives the OK and Done buttons and getters for the instruction text and
// box colour.
TEST_F(ZeroAdjustTest, AnUnconfirmedOutputEndsTheBalanceAtTheSecondOK) {
  ConnectEmulated(AC2Board);
  FollowCalibrator();
  StartStep(ZeroAdjustButton);
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  ASSERT_TRUE(zero.cmdZeroAdj.UserClick());
  ExpectUnconfirmedPassEndsAtTheSecondOK(
      zero.cmdZeroAdjOK, zero.cmdDone, [this] { zero.cmdZeroAdj.UserClick(); }, [this] { return ZeroAdjText(); },
      [this] { return ZeroAdjBox(); });
}

}  // namespace
}  // namespace tarvix
