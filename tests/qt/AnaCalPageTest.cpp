#include <QTabBar>

#include "qt/TabStripWidget.h"
#include "tests/qt/ProgramWindowFixture.h"

namespace tarvix::qt {
namespace {

// The AnaCal tab on the real main window with the built-in simulators: the tab chosen by a click, a run started,
// the connect prompt confirmed with the keyboard, a reading typed in; the page and the prompt are saved as pictures.
class AnaCalPageTest : public ProgramWindowFixture {
 protected:
  AnaCalPage& page = program.anaCalPage();

  void Click(forms::Control& control) { QTest::mouseClick(widget(control), Qt::LeftButton); }
  void ChooseTab() {
    QTabBar& bar = static_cast<TabStripWidget*>(widget(main.tabCalib))->Bar();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(5).center());
    ASSERT_EQ(main.tabCalib.Tab(), 5);
  }
  // Answers every connect prompt with the keyboard, as soon as it shows.
  void ConfirmPrompts() {
    When([this] { return !page.ModalDone; },
         [this] {
           QTest::keyClick(widget(*page.cmdModal), Qt::Key_Space);
           ConfirmPrompts();
         });
  }
};

TEST_F(AnaCalPageTest, ARunThroughTheWindowWithThePromptAndATypedReading) {
  ConnectSimulated(0x0001);
  ChooseTab();
  ASSERT_TRUE(main.fraCalib(AnaCalPage::CalibPage).Visible());
  EXPECT_TRUE(widget(main.cmdCalib(0))->hasFocus());
  Save("anacal-setup.png");

  bool prompted = false;
  When([this] { return !page.ModalDone; },
       [this, &prompted] {
         prompted = true;
         Save("anacal-connect-prompt.png");
         EXPECT_TRUE(widget(*page.cmdModal)->isVisible());
         Click(*page.cmdModal);
       });
  QTest::keyClick(widget(main.cmdCalib(0)), Qt::Key_Space);  // "Init NVMEM"
  EXPECT_TRUE(prompted);
  EXPECT_EQ(page.CurrentPoint, 0);
  QWidget* reading = widget(*page.txtRead);
  ASSERT_TRUE(reading->hasFocus());
  QTest::keyClicks(reading, "1x.0");  // the x never reaches the box
  QTest::keyClick(reading, Qt::Key_Return);
  EXPECT_EQ(page.txtLast(0).Text(), "0042");
  EXPECT_EQ(page.lblLastRead->Caption(), "1.0");
  Click(*page.cmdDown);
  EXPECT_EQ(page.CurrentPoint, 1);
  Save("anacal-run.png");
}

// A word typed into another point's row forces that point's reading, so the next reading at the point chosen is not
// used: the red line says so, in the window's own font, inside the band between the rows and the page's right edge.
TEST_F(AnaCalPageTest, TheRedLineOfAReadingNotUsedFitsBesideTheRows) {
  ConnectSimulated(0x0001);
  ChooseTab();
  ConfirmPrompts();
  Click(main.cmdCalib(0));  // "Init NVMEM"
  ASSERT_EQ(page.CurrentPoint, 0);
  QWidget* row = widget(page.txtLast(1));
  Click(page.txtLast(1));
  QTest::keyClick(row, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(row, "FD70");
  QTest::keyClick(row, Qt::Key_Return);
  QWidget* reading = widget(*page.txtRead);
  Click(*page.txtRead);
  QTest::keyClicks(reading, "1.0");
  QTest::keyClick(reading, Qt::Key_Return);
  EXPECT_EQ(page.lblAnaStatus->Caption(),
            "The output was set again; that reading was not used.\r\nRead the Output Meter and enter the reading.");
  EXPECT_EQ(page.txtLast(0).Text(), "0048");
  EXPECT_GE(page.shpAnaStatus->Left(), 3800);
  EXPECT_LE(page.shpAnaStatus->Left() + page.shpAnaStatus->Width(), 3800 + 5700);
  Save("anacal-reading-not-used.png");
  QTest::keyClicks(reading, "1.0");
  QTest::keyClick(reading, Qt::Key_Return);
  EXPECT_EQ(page.txtLast(0).Text(), "0042");
  EXPECT_LT(page.lblAnaStatus->Left(), 0);
}

TEST_F(AnaCalPageTest, TheDualDacOfACounterDrawsBothConnectors) {
  ASSERT_TRUE(main.lblCalOut.UserClick());
  program.meter().Simulator.SimulatedNvm[0x6D] = 0x3203;  // a counter
  Click(main.cmdEstablish);
  ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  program.tables().AnaCal.DACTypeText = "3";
  ChooseTab();
  EXPECT_TRUE(page.optDAC(3).Value());
  ConfirmPrompts();
  Click(main.cmdCalib(0));  // "Init NVMEM"
  Click(main.cmdCalib(12));  // the second DAC's current offset
  EXPECT_EQ(page.CurrentPoint, 8);
  EXPECT_EQ(main.jumpers().lblRange(5).Caption(), "DAC2");
  Save("anacal-dual-dac.png");
}

}  // namespace
}  // namespace tarvix::qt
