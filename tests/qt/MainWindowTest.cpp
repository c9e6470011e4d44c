/*
 * Tests the real main window on the Qt test platform: its size and title, each page shown alone,
 * the Tab order of the set-up choices, the tab strip's click handler, connecting with the
 * simulators, and Quit. Each test gets a fresh platform and program, and SetUp starts the program
 * before any test body runs. The main form's binder links each form control to the QWidget the
 * tests click, inspect or grab as a picture.
 */
#include <QPushButton>
#include <QTabBar>
#include <algorithm>
#include <cstdio>

#include "program/Program.h"
#include "qt/TabStripWidget.h"
#include "tests/qt/QtFixture.h"

namespace tarvix::qt {
namespace {

// The real main window on the Qt platform. Each page is saved as a picture under the build folder for a look.
class MainWindowTest : public ::testing::Test {
 protected:
  TestQtPlatform platform;
  // Declared after the platform, so it is built with the platform already constructed and
  // destroyed before it.
  Program program{platform};

  void SetUp() override { program.Start(); }
  // Dereferences the binder without a check; only the first test asserts that it exists.
  FormBinder& binder() { return *platform.BinderOf(program.MainWindow().Form()); }
};

TEST_F(MainWindowTest, WindowShowsAtItsClientSize) {
  ASSERT_NE(platform.BinderOf(program.MainWindow().Form()), nullptr);
  QWidget* window = binder().Window();
  EXPECT_TRUE(window->isVisible());
  // At 15 twips per pixel, 11385 / 15 = 759 and 7995 / 15 = 533.
  EXPECT_EQ(window->size(), QSize(759, 533));  // 11385 by 7995 twips
  EXPECT_TRUE(window->windowTitle().startsWith("Tarvix - Version"));
}

TEST_F(MainWindowTest, EveryPageRendersAlone) {
  frmTarvix& main = program.MainWindow();
  const std::filesystem::path folder = TARVIX_SCREENSHOTS;
  std::filesystem::create_directories(folder);
  for (int page = 0; page < frmTarvix::PageCount; ++page) {
    main.ShowCalibPage(page);
    for (int other = 0; other < frmTarvix::PageCount; ++other) {
      // The shown page must be visible and every other page hidden, page by page.
      EXPECT_EQ(binder().WidgetOf(main.fraCalib(other))->isVisible(), other == page) << page << " " << other;
    }
    const QImage image = binder().Window()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    char name[32];
    // Two digits keep the names in page order, e.g. page 3 gives "page-03.png".
    std::snprintf(name, sizeof name, "page-%02d.png", page);
    EXPECT_TRUE(image.save(QString::fromStdString((folder / name).string()))) << name;
  }
}

// Tab walks the set-up page the way it is filled in: mode, calibrator port, meter port, output switch, Establish.
TEST_F(MainWindowTest, TabWalksTheSetUpChoicesInTheirOrder) {
  frmTarvix& main = program.MainWindow();
  const std::vector<forms::Control*> order = {&main.optAutomatic, &main.optManual,   &main.optCAL_COM1,
                                              &main.optCAL_COM2,  &main.optDPM_COM1, &main.optDPM_COM2,
                                              &main.optDPM_CAL,   &main.optSwYes,    &main.optSwNo,
                                              &main.cmdEstablish};
  std::vector<QWidget*> expected;
  for (forms::Control* control : order) expected.push_back(binder().WidgetOf(*control));
  std::vector<QWidget*> walked;
  // Follows the focus chain from the first expected widget, keeping only expected ones; it stops
  // once all are found or the chain wraps back, so a widget left out of the chain cannot loop
  // forever.
  for (QWidget* w = expected.front(); walked.size() < expected.size(); w = w->nextInFocusChain()) {
    if (std::find(expected.begin(), expected.end(), w) != expected.end()) walked.push_back(w);
    if (w->nextInFocusChain() == expected.front()) break;
  }
  EXPECT_EQ(walked, expected);
}

TEST_F(MainWindowTest, TabClickReachesTheStripsHandler) {
  frmTarvix& main = program.MainWindow();
  std::vector<int> previous;
  // The strip's own handler is captured by copy and still called, so the page change still
  // happens.
  main.tabCalib.TabClick = [&, handler = main.tabCalib.TabClick](int from) {
    previous.push_back(from);
    if (handler) handler(from);
  };
  QTabBar& bar = static_cast<TabStripWidget*>(binder().WidgetOf(main.tabCalib))->Bar();
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(1).center());
  // Clicking tab 1 while tab 0 is current reports 0, the tab being left.
  EXPECT_EQ(previous, std::vector<int>{0});
}

TEST_F(MainWindowTest, SimulatorsConnectAndTheConnectedWindowIsSaved) {
  frmTarvix& main = program.MainWindow();
  ASSERT_TRUE(main.lblCalOut.UserClick());  // the hidden simulation toggle
  EXPECT_TRUE(main.lblSim.Visible());
  QTest::mouseClick(binder().WidgetOf(main.cmdEstablish), Qt::LeftButton);
  ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  EXPECT_EQ(static_cast<QPushButton*>(binder().WidgetOf(main.cmdCalib(0)))->text(), QString("Init NVM"));
  EXPECT_TRUE(binder().WidgetOf(main.cmdCalib(0))->isEnabled());

  const std::filesystem::path folder = TARVIX_SCREENSHOTS;
  std::filesystem::create_directories(folder);
  const QImage image = binder().Window()->grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString((folder / "connected.png").string())));
}

using MainWindowDeathTest = MainWindowTest;

TEST_F(MainWindowDeathTest, QuitClickEndsTheProgram) {
  // The threadsafe style re-runs the test binary for the child, which suits the threads Qt starts.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QWidget* quit = binder().WidgetOf(program.MainWindow().cmdQuit);
  EXPECT_EXIT(
      {
        QTest::mouseClick(quit, Qt::LeftButton);
        std::abort();  // never reached
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tarvix::qt
