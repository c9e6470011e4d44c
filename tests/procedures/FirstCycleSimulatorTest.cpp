#include "tests/procedures/FirstCyclePageFixture.h"

namespace tarvix {
namespace {

class FirstCycleSimulatorTest : public FirstCyclePageFixture {};

// The simulated meter's records are all "0000": the level columns read 0x3030, the differences 0; the simulated
// correction is M = 2, B = 5, written into the simulated meter. The working values are not computed.
TEST_F(FirstCycleSimulatorTest, SimulatedRunEntersTwoAndFive) {
  ConnectSimulated(0x0001);
  StartFirstCycle();
  Run();
  EXPECT_EQ(Status(), kEnteredText);
  EXPECT_EQ(page.lblM.Caption(), "M = 2");
  EXPECT_EQ(page.lblB.Caption(), "B = 5");
  EXPECT_EQ(program.meter().Simulator.SimulatedNvm[FirstCycle::CorrectionWord], 0x0205);
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(GridRow(averages, r), (Cells{averages.TextMatrix(r, 0), "0", "0", "0", "0", "0", "0", "12336", "12336",
                                       "12336", "12336"}));
  }
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(GridRow(working, r), (Cells{working.TextMatrix(r, 0), "", "", ""}));
  EXPECT_EQ(program.meter().Simulator.SimulatedNvm[0x12], 0x21D1);
  EXPECT_EQ(program.meter().ScaleValue, 4);
}

// The status line: its text, box colour, width and place by status, centred left of the Ready button (at 5500);
// a status without a text of its own changes only the place.
TEST_F(FirstCycleSimulatorTest, StatusLineOfEveryStatus) {
  struct Case {
    int status;
    const char* text;
    forms::Colour box;
    forms::Twips width;
    bool twoLines = false;  // a smaller font on two lines
  };
  const Case cases[] = {
      {0, kSetJumpersText, colours::Cyan, 3000, true},  {1, kCollectingText, colours::Cyan, 4480},
      {2, kEnteredText, colours::Green, 4950},          {3, kAbortedText, colours::Red, 3680},
      {4, kTimeoutText, colours::Red, 4260},            {5, kNoSyncText, colours::Red, 4660},
      {6, kDataErrorText, colours::Red, 2560},          {7, kConfigUnreadableText, colours::Red, 4150},
      {8, kCalibratorSilentText, colours::Red, 4520},   {9, kNotEnteredText, colours::Red, 5250},
      {11, kCorrectionNotBackText, colours::Red, 4000, true},
      {12, kNothingBackText, colours::Red, 4450, true},
      {13, kNothingBackText, colours::Red, 4450},
  };
  forms::Label& label = main.lblInst(FirstCycleCorrectionPage::StatusIndex);
  forms::Shape& box = main.shpInst(FirstCycleCorrectionPage::StatusIndex);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    page.ShowFirstCycleStatus(c.status);
    EXPECT_EQ(label.Caption(), c.text);
    EXPECT_EQ(box.FillColor(), c.box);
    EXPECT_EQ(label.Width(), c.width);
    EXPECT_EQ(label.Top(), c.twoLines ? 5700 : 5790);
    EXPECT_EQ(label.Height(), c.twoLines ? 495 : 300);
    EXPECT_EQ(label.Font().Size, c.twoLines ? 10 : 12);
    EXPECT_EQ(label.Left(), (5500 - c.width) / 2);
    EXPECT_EQ(box.Left(), label.Left() - 100);
    EXPECT_EQ(box.Width(), c.width + 200);
    EXPECT_LT(box.Left() + box.Width(), page.cmdFCReady.Left());
  }
}

TEST_F(FirstCycleSimulatorTest, HexByteToSigned) {
  const std::pair<const char*, const char*> cases[] = {
      {"FF", "-1"}, {"7F", "127"}, {"80", "-128"}, {"FE", "-2"}, {"05", "5"}, {"00", "0"}, {"ff", "-1"},
      {"", "0"},    {"ZZ", "0"},   {"1Z", "1"},
  };
  for (const auto& [hex, value] : cases) EXPECT_EQ(FirstCycleCorrectionPage::HexByteToSigned(hex), value) << hex;
}

// A click in the wrong phase changes nothing: Cancel before any run, Ready while the page is not set up.
TEST_F(FirstCycleSimulatorTest, ClicksOutsideTheirPhaseAreIgnored) {
  ConnectSimulated(0x0001);
  page.cmdFCReady_Click();  // never started: no run
  EXPECT_EQ(program.meter().Simulator.SimulatedNvm[FirstCycle::CorrectionWord], 0x0600);
  StartFirstCycle();
  page.cmdFCCancel_Click();
  EXPECT_FALSE(program.flags().CancelRequested);
}

}  // namespace
}  // namespace tarvix
