#include "tests/qt/ProgramWindowFixture.h"

namespace tarvix::qt {
namespace {

// The first-cycle page on the real main window with the built-in simulators: the run is started and ended by mouse
// clicks, and the page is saved as a picture before and after it.
class FirstCyclePageTest : public ProgramWindowFixture {
 protected:
  FirstCycleCorrectionPage& page = program.firstCycleCorrection();
};

TEST_F(FirstCyclePageTest, FirstCycleRunsToMAndBInTheMeter) {
  ConnectSimulated(0x0001);
  QTest::mouseClick(widget(main.cmdCalib(1)), Qt::LeftButton);  // "First Cycle" on the DC tab
  ASSERT_TRUE(main.fraCalib(FirstCycleCorrectionPage::CalibPage).Visible());
  EXPECT_TRUE(widget(page.cmdFCReady)->hasFocus());
  Save("first-cycle-ready.png");

  QTest::mouseClick(widget(page.cmdFCReady), Qt::LeftButton);
  EXPECT_EQ(main.lblInst(FirstCycleCorrectionPage::StatusIndex).Caption(), "M and B entered into Nonvolatile Memory");
  EXPECT_EQ(page.lblM.Caption(), "M = 2");
  EXPECT_EQ(page.lblB.Caption(), "B = 5");
  EXPECT_EQ(page.cmdFCReady.Caption(), "Repeat");
  EXPECT_TRUE(widget(page.cmdDone)->hasFocus());
  Save("first-cycle-done.png");

  QTest::mouseClick(widget(page.cmdDone), Qt::LeftButton);
  EXPECT_EQ(main.CurrentButton, 2);
}

}  // namespace
}  // namespace tarvix::qt
