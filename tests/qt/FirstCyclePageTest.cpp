#include "qt/QtConvert.h"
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

// Init NVM's Done and First Cycle's overlap: a double click on the first leaves First Cycle waiting for its Ready,
// its own Done untouched under the pointer.
TEST_F(FirstCyclePageTest, DoubleClickOnInitNvmsDoneLeavesFirstCycleWaiting) {
  ConnectSimulated(0x0001);
  NvmInitPage& init = program.nvmInit();
  QTest::mouseClick(widget(main.cmdCalib(0)), Qt::LeftButton);  // "Init NVM"
  QTest::mouseClick(widget(init.cmdInitStartRetry), Qt::LeftButton);
  ASSERT_TRUE(init.cmdDone.Enabled());
  QWidget* window = binder().Window();
  const QPoint pointer = widget(init.cmdDone)->mapTo(window, QPoint(toPixels(init.cmdDone.Width()) - 5, 15));

  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, pointer);
  EXPECT_EQ(main.CurrentButton, 1);
  EXPECT_EQ(window->childAt(pointer), widget(page.cmdDone));
  EXPECT_TRUE(page.cmdDone.Enabled());
  EXPECT_TRUE(widget(page.cmdFCReady)->hasFocus());
}

}  // namespace
}  // namespace tarvix::qt
