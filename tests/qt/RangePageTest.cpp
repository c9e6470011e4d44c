#include "tests/qt/ProgramWindowFixture.h"

namespace tarvix::qt {
namespace {

// The range page on the real main window with the built-in simulators: trials run through the page by mouse
// clicks, and the page is saved as a picture under the build folder, with the drawings of several boards.
class RangePageTest : public ProgramWindowFixture {
 protected:
  RangeCalibrationPage& page = program.rangeCalibration();

  void ClickStep(int k) {
    QTest::mouseClick(widget(main.cmdCalib(k)), Qt::LeftButton);
    ASSERT_TRUE(main.fraCalib(4).Visible());
    program.meter().Simulator.SimReadingNoise = 0;
  }
  bool LiveAt(int row) { return main.msgCalibGrid.Rows() == row + 1 && page.cmdRepeat.Enabled(); }
};

TEST_F(RangePageTest, TwoHundredMillivoltsRunsThroughThePageAndTwoVoltsFollows) {
  ConnectSimulated(0x0001);
  ClickStep(14);  // "200 mV"
  Save("range-dc-200mV-ready.png");

  When([this] { return LiveAt(1); },
       [this] {
         Save("range-dc-200mV-live.png");
         QTest::mouseClick(widget(page.cmdAccept), Qt::LeftButton);
       });
  QTest::mouseClick(widget(page.cmdReady), Qt::LeftButton);
  EXPECT_EQ(main.CurrentButton, 14);  // stays for another pass
  EXPECT_EQ(main.msgCalibGrid.Rows(), 1);

  ClickStep(4);  // "2 V"
  When([this] { return LiveAt(1); }, [this] { QTest::mouseClick(widget(page.cmdRepeat), Qt::LeftButton); });
  When([this] { return LiveAt(2); },
       [this] {
         Save("range-dc-2V-live.png");
         QTest::mouseClick(widget(page.cmdAccept), Qt::LeftButton);
       });
  QTest::mouseClick(widget(page.cmdReady), Qt::LeftButton);
  EXPECT_EQ(main.CurrentButton, 5);  // on to "20 V"
  EXPECT_TRUE(widget(page.cmdReady)->isEnabled());
}

// The page with the drawings of a board's step: jumpers, input wiring and, on AC3, the cable note.
TEST_F(RangePageTest, DrawingsOfTheBoardsAreSaved) {
  struct Case {
    std::int32_t board;
    int button;
    const char* picture;
  };
  const Case cases[] = {
      {0x0001, 4, "range-drawings-dc.png"},   // "2 V"
      {0x0022, 5, "range-drawings-ac3.png"},  // "2 V", four-pin cable note
      {0x0003, 4, "range-drawings-lc.png"},   // "REF (20 mV)"
      {0x0041, 3, "range-drawings-rtd.png"},  // "Pt100"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    TestQtPlatform qtPlatform;
    Program bench{qtPlatform};
    bench.Start();
    frmTarvix& window = bench.MainWindow();
    ASSERT_TRUE(window.lblCalOut.UserClick());
    bench.meter().Simulator.SimulatedNvm[0x15] = c.board;
    window.cmdEstablish_Click();
    ASSERT_TRUE(window.CommsEstablished);
    ASSERT_TRUE(window.cmdCalib(c.button).UserClick());
    ASSERT_TRUE(window.fraCalib(4).Visible());
    FormBinder& view = *qtPlatform.BinderOf(window.Form());
    EXPECT_TRUE(view.WidgetOf(window.fraInputs)->isVisible());
    EXPECT_TRUE(view.Window()->grab().toImage().save(QString::fromStdString(Screenshot(c.picture).string())));
  }
}

}  // namespace
}  // namespace tarvix::qt
