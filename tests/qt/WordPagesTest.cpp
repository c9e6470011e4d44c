#include <QPushButton>
#include <iostream>

#include "tests/qt/ProgramWindowFixture.h"

namespace tarvix::qt {
namespace {

// The three pages that calibrate single words, on the real main window with the built-in simulators: each is run
// by mouse and keyboard and saved as pictures under the build folder.
class WordPagesTest : public ProgramWindowFixture {
 protected:
  void Click(forms::Control& control) { QTest::mouseClick(widget(control), Qt::LeftButton); }
  // The RTD current source of a Temp board, opened by its procedure button.
  RtdCurrentSourcePage& OpenRtdCurrentSource() {
    program.meter().Simulator.SimulatedNvm[0x10] = 0x0040;  // a Temp board
    ConnectSimulated(0x0001);
    Click(main.cmdCalib(4));  // "RTD Current"
    return program.rtdCurrentSource();
  }
  // The window made active and `value` typed into the page's desired box without Enter; the window, or nullptr
  // when it could not be made active.
  QWidget* TypeDesiredReading(RtdCurrentSourcePage& page, const char* value) {
    QWidget* window = binder().Window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return nullptr;
    QWidget* desired = widget(page.txtISDesired);
    QTest::mouseClick(desired, Qt::LeftButton);
    QTest::keyClick(desired, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(desired, value);
    return window;
  }
  // The centre of a control, in the window.
  QPoint CentreOf(forms::Control& control) {
    QWidget* w = widget(control);
    return w->mapTo(binder().Window(), w->rect().center());
  }
};

TEST_F(WordPagesTest, RtdCurrentSource) {
  RtdCurrentSourcePage& page = OpenRtdCurrentSource();
  ASSERT_TRUE(main.fraCalib(RtdCurrentSourcePage::CalibPage).Visible());
  EXPECT_TRUE(widget(page.cmdISCalib)->hasFocus());
  Save("rtd-current-ready.png");

  QWidget* desired = widget(page.txtISDesired);
  QTest::mouseClick(desired, Qt::LeftButton);
  QTest::keyClick(desired, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(desired, "1400x.25");
  QTest::keyClick(desired, Qt::Key_Return);
  EXPECT_EQ(page.txtISDesired.Text(), "1400.2");
  EXPECT_TRUE(main.lblOutput.Caption().starts_with("1400.2 ")) << main.lblOutput.Caption();

  QTest::keyClick(widget(page.cmdISCalib), Qt::Key_Space);
  EXPECT_EQ(page.cmdISCalib.Caption(), "ReCalib");
  EXPECT_FALSE(page.lblISReading.Caption().empty());
  Save("rtd-current-recalib.png");

  Click(page.cmdISDone);
  EXPECT_EQ(main.CurrentButton, 5);
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
}

// A desired reading typed without Enter, then the next procedure's button clicked: the press moves the focus, and
// the box's LostFocus applies the reading and waits for the calibrator's confirmation, in real time. The window
// system's release comes inside that wait: the reading stands, and the click, a way off, leaves the page at once.
TEST_F(WordPagesTest, RtdCurrentSourceDesiredTypedThenAProcedureButtonClicked) {
  RtdCurrentSourcePage& page = OpenRtdCurrentSource();
  ASSERT_TRUE(main.fraCalib(RtdCurrentSourcePage::CalibPage).Visible());
  QWidget* window = TypeDesiredReading(page, "1400.2");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(program.tables().Settings.ISDesired, "1356.4");
  program.waits().DelaysEnabled = true;
  auto& next = static_cast<QPushButton&>(*widget(main.cmdCalib(5)));
  const QPoint at = CentreOf(main.cmdCalib(5));
  QTimer::singleShot(100, [&] {
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
    program.waits().DelaysEnabled = false;  // the next page runs at once
  });
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_EQ(program.tables().Settings.ISDesired, "1400.2");
  EXPECT_EQ(main.CurrentButton, 5);
  EXPECT_FALSE(main.fraCalib(RtdCurrentSourcePage::CalibPage).Visible());
  EXPECT_FALSE(next.isDown());
}

// A desired reading typed without Enter, then Calibrate clicked: the page greys Calibrate while the box's LostFocus
// waits for the calibrator, in real time, and the release comes inside that wait. Once the reading stands,
// Calibrate runs with it.
TEST_F(WordPagesTest, RtdCurrentSourceDesiredTypedThenCalibrateClicked) {
  RtdCurrentSourcePage& page = OpenRtdCurrentSource();
  QWidget* window = TypeDesiredReading(page, "1400.2");
  ASSERT_NE(window, nullptr);
  program.waits().DelaysEnabled = true;
  auto& calibrate = static_cast<QPushButton&>(*widget(page.cmdISCalib));
  const QPoint at = CentreOf(page.cmdISCalib);
  bool greyedInTheWait = false;
  QTimer::singleShot(100, [&] {
    greyedInTheWait = !calibrate.isEnabled();
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
  });
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(QTest::qWaitFor([&] { return page.cmdISCalib.Caption() == "ReCalib"; }, 10000));
  program.waits().DelaysEnabled = false;
  EXPECT_TRUE(greyedInTheWait);
  EXPECT_EQ(program.tables().Settings.ISDesired, "1400.2");
  EXPECT_FALSE(page.lblISReading.Caption().empty());
  EXPECT_FALSE(calibrate.isDown());
}

// The same, with Calibrate pressed and let go 100 ms later and Quit clicked 100 ms after that: Calibrate waits for
// the desired reading's confirmation, Quit does not. It ends the program from inside that wait, the calibrator's
// standby confirmed.
using WordPagesDeathTest = WordPagesTest;

TEST_F(WordPagesDeathTest, RtdCurrentSourceDesiredTypedThenCalibrateAndQuitClicked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        RtdCurrentSourcePage& page = OpenRtdCurrentSource();
        QWidget* window = TypeDesiredReading(page, "1400.2");
        if (!window) std::abort();
        program.waits().DelaysEnabled = true;
        platform.Ending = [&] { std::cerr << "ending " << main.lblFlag.Caption() << std::endl; };
        QWindow* handle = window->windowHandle();
        QTimer::singleShot(100, [&] { QTest::mouseRelease(handle, Qt::LeftButton, {}, CentreOf(page.cmdISCalib)); });
        QTimer::singleShot(200, [&] { QTest::mouseClick(handle, Qt::LeftButton, {}, CentreOf(main.cmdQuit)); });
        QTest::mousePress(handle, Qt::LeftButton, {}, CentreOf(page.cmdISCalib));
        QTest::qWait(5000);
        std::abort();  // Quit never acted
      },
      ::testing::ExitedWithCode(0), "ending SAFE");
}

TEST_F(WordPagesTest, RatioOffsetAndGain) {
  RatioCalibrationPage& page = program.ratioCalibration();
  ConnectSimulated(0x0001);
  Click(main.cmdCalib(12));  // "Ratio"
  ASSERT_TRUE(main.fraCalib(RatioCalibrationPage::CalibPage).Visible());
  EXPECT_TRUE(widget(page.cmdOffset)->hasFocus());
  Save("ratio-ready.png");

  QTest::keyClick(widget(page.cmdOffset), Qt::Key_Space);
  EXPECT_EQ(main.msgOffset.Rows(), 3);
  Click(page.cmdGain);
  EXPECT_EQ(main.msgGain.Rows(), 3);
  ASSERT_TRUE(main.msgOffset.UserClickCell(1, 1));
  EXPECT_TRUE(widget(page.cmdRatioSelect)->isVisible());
  Save("ratio-select.png");

  Click(page.cmdRatioSelect);
  EXPECT_EQ(page.lblCALBGND.Caption(), main.msgOffset.TextMatrix(1, 1));
  Click(page.cmdRatioDone);
  EXPECT_EQ(main.CurrentButton, 13);
}

TEST_F(WordPagesTest, QuasiDiodeGainAndOffset) {
  QuasiDiodePage& page = program.quasiDiode();
  ConnectSimulated(0x0031);  // TC
  Click(main.cmdCalib(6));   // "Gain/Offset"
  ASSERT_TRUE(main.fraCalib(QuasiDiodePage::CalibPage).Visible());
  EXPECT_TRUE(widget(page.cmdQDReady)->hasFocus());
  Save("quasi-diode-ready.png");

  const std::string gainBefore = page.lblQDGain.Caption();
  When([&] { return !page.lblQDReading.Caption().empty() && page.cmdQDGain.Enabled(); },
       [&] { QTest::keyClick(widget(page.cmdQDGain), Qt::Key_Space); });
  // Accept is offered once a reading taken with the new gain word is on display.
  When([&] { return page.lblQDGain.Caption() != gainBefore && page.cmdQDStop(0).Enabled(); },
       [&] {
         Save("quasi-diode-gain.png");
         Click(page.cmdQDStop(0));
       });
  Click(page.cmdQDReady);
  EXPECT_NE(program.meter().Simulator.SimulatedNvm[45] & 0xFFFF, 0x6000);
  EXPECT_TRUE(widget(page.cmdQDReady)->isEnabled());
  EXPECT_EQ(main.lblFlag.Caption(), "SAFE");
  Save("quasi-diode-done.png");
}

}  // namespace
}  // namespace tarvix::qt
