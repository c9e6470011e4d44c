#include <QTabBar>
#include <QTimer>

#include "qt/QtConvert.h"
#include "qt/TabStripWidget.h"
#include "tests/qt/ProgramWindowFixture.h"

namespace tarvix::qt {
namespace {

using BoardDialogWindowTest = ProgramWindowFixture;

// The signal-conditioner dialog as the simulation mark opens it: its colours on the screen, a picture of it, and
// Escape as the way out that leaves the simulated meter as it was.
TEST_F(BoardDialogWindowTest, ShowsItsColoursAndEscapeLeavesTheMeterAsItWas) {
  ASSERT_TRUE(main.lblCalOut.UserClick());  // the hidden simulation toggle
  dlgSCType& dlg = main.SCTypeDialog();
  MeterLink& meter = program.meter();
  const int kind = meter.IdentifiedMeterKind;
  const int scType = meter.MeterSCType;
  const std::string boardCode = meter.MeterBoardCode;

  QImage picture;
  QTimer::singleShot(0, [&] {
    FormBinder* dialog = platform.BinderOf(dlg.Form());
    ASSERT_NE(dialog, nullptr);
    picture = dialog->Window()->grab().toImage();
    QWidget* option = dialog->WidgetOf(dlg.optSC(5));
    QTest::mouseClick(option, Qt::LeftButton);  // AC3 chosen, then left by the keyboard
    EXPECT_TRUE(dlg.optSC(5).Value());
    QTest::keyClick(option, Qt::Key_Escape);
    if (dlg.Form().Visible()) {
      ADD_FAILURE() << "Escape left the dialog open";
      dlg.Form().UserClose();
    }
  });
  ASSERT_TRUE(main.lblSim.UserClick());

  ASSERT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(QString::fromStdString(Screenshot("board-dialog.png").string())));
  EXPECT_EQ(picture.pixelColor(toPixels(200), toPixels(200)), QColor(0, 192, 192));      // the window, &HC0C000
  EXPECT_EQ(picture.pixelColor(toPixels(3400), toPixels(2950)), QColor(255, 255, 192));  // the SC frame, &HC0FFFF
  EXPECT_EQ(meter.IdentifiedMeterKind, kind);
  EXPECT_EQ(meter.MeterSCType, scType);
  EXPECT_EQ(meter.MeterBoardCode, boardCode);
}

// A meter that no longer names its board when a tab is clicked: a procedure button starts nothing, and the empty
// page says why, in red, on one box that holds the whole text within the page.
TEST_F(BoardDialogWindowTest, AMeterWithoutItsBoardGetsNoProcedureAndTheLineFits) {
  ConnectSimulated(0x0001);
  program.meter().Simulator.ClearSimBoardCode();
  QTabBar& bar = static_cast<TabStripWidget*>(widget(main.tabCalib))->Bar();
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(2).center());
  QTest::mouseClick(widget(main.cmdCalib(0)), Qt::LeftButton);

  forms::Frame& page = main.fraCalib(0);
  ASSERT_TRUE(page.Visible());
  // The label sizes itself with the screen's font: its box holds it, and the page holds the box.
  const forms::Label& line = main.lblNoProcedure;
  const forms::Shape& box = main.shpNoProcedure;
  EXPECT_EQ(line.Caption(), frmTarvix::MeterNotIdentifiedLine);
  EXPECT_GE(line.Left(), box.Left());
  EXPECT_LE(line.Left() + line.Width(), box.Left() + box.Width());
  EXPECT_LE(line.Top() + line.Height(), box.Top() + box.Height());
  EXPECT_GE(box.Left(), 0);
  EXPECT_LE(box.Left() + box.Width(), page.Width());
  Save("meter-not-identified.png");
  const QImage picture = widget(page)->grab().toImage();
  EXPECT_EQ(picture.pixelColor(toPixels(box.Left() + 30), toPixels(box.Top() + box.Height() / 2)), QColor(255, 0, 0));
}

}  // namespace
}  // namespace tarvix::qt
