#include <QPushButton>
#include <cstdio>

#include "program/Program.h"
#include "tests/qt/QtFixture.h"

namespace tarvix::qt {
namespace {

// The real main window on the Qt platform. Each page is saved as a picture under the build folder for a look.
class MainWindowTest : public ::testing::Test {
 protected:
  TestQtPlatform platform;
  Program program{platform};

  void SetUp() override { program.Start(); }
  FormBinder& binder() { return *platform.BinderOf(program.MainWindow().Form()); }
};

TEST_F(MainWindowTest, WindowShowsAtItsClientSize) {
  ASSERT_NE(platform.BinderOf(program.MainWindow().Form()), nullptr);
  QWidget* window = binder().Window();
  EXPECT_TRUE(window->isVisible());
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
      EXPECT_EQ(binder().WidgetOf(main.fraCalib(other))->isVisible(), other == page) << page << " " << other;
    }
    const QImage image = binder().Window()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    char name[32];
    std::snprintf(name, sizeof name, "page-%02d.png", page);
    EXPECT_TRUE(image.save(QString::fromStdString((folder / name).string()))) << name;
  }
}

TEST_F(MainWindowTest, ClickOnSetupReachesItsHandler) {
  frmTarvix& main = program.MainWindow();
  int clicks = 0;
  main.cmdSetup.Click = [&, handler = main.cmdSetup.Click] {
    ++clicks;
    if (handler) handler();
  };
  QTest::mouseClick(binder().WidgetOf(main.cmdSetup), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tarvix::qt
