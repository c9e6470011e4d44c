#include "tests/procedures/FirstCyclePageFixture.h"

namespace tarvix {
namespace {

// The first-cycle page against the wire-level meter and calibrator. The meter streams records whose columns follow
// the calibrator's output a little late, so the word the page writes is the one the records were made for.
class FirstCycleEmulatorTest : public FirstCyclePageFixture {};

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
  // 0x11, the filter word, kept); the stream; the normal mode again; M and B written and read back.
  EXPECT_EQ(CommandsFrom(before), (Lines{"X133Z", "X414", "W305000000100001Z", "W1330000Z", "W312015000360060", "V6",
                                         "C0", "A1", "W11221D1Z", "W305000000100004", "W1330306", "X133Z"}));
  EXPECT_EQ(OutputCommands(), (Lines{"OUT +200 mV ; OPER", "OUT +100 mV ; OPER", "OUT 0 V ; OPER",
                                     "OUT -100 mV ; OPER", "OUT -200 mV ; OPER", "OUT 0 V ; STBY"}));
  EXPECT_EQ(Row(averages, 1), (Cells{"+200 mV", "6", "22", "16", "38", "12", "28", "1512", "1512", "1512", "1000"}));
  EXPECT_EQ(Row(averages, 2), (Cells{"+100 mV", "8", "18", "18", "34", "14", "24", "1256", "1256", "1256", "1000"}));
  EXPECT_EQ(Row(averages, 3), (Cells{"0 V", "10", "14", "20", "30", "16", "20", "1000", "1000", "1000", "1000"}));
  EXPECT_EQ(Row(averages, 4), (Cells{"-100 mV", "12", "10", "22", "26", "18", "16", "744", "744", "744", "1000"}));
  EXPECT_EQ(Row(averages, 5), (Cells{"-200 mV", "14", "6", "24", "22", "20", "12", "488", "488", "488", "1000"}));
  EXPECT_EQ(Row(working, 1), (Cells{"TGND", "2.", "10.", "5."}));
  EXPECT_EQ(Row(working, 2), (Cells{"GNDT", "4.", "14.", "3.5"}));
  EXPECT_EQ(Row(working, 4), (Cells{"QDT", "4.", "30.", "7.5"}));
  EXPECT_EQ(Row(working, 6), (Cells{"REFT", "4.", "20.", "5."}));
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

}  // namespace
}  // namespace tarvix
