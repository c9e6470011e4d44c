#include <filesystem>

#include "program/Program.h"
#include "tests/qt/QtFixture.h"

namespace tarvix::qt {
namespace {

// The first-cycle page on the real main window with the built-in simulators: the run is started and ended by mouse
// clicks, and the page is saved as a picture before and after it.
class FirstCyclePageTest : public ::testing::Test {
 protected:
  TestQtPlatform platform;
  Program program{platform};
  frmTarvix& main = program.MainWindow();
  FirstCycleCorrectionPage& page = program.firstCycleCorrection();

  void SetUp() override { program.Start(); }
  FormBinder& binder() { return *platform.BinderOf(main.Form()); }
  QWidget* widget(forms::Control& control) { return binder().WidgetOf(control); }
  void Save(const char* name) {
    const std::filesystem::path folder = TARVIX_SCREENSHOTS;
    std::filesystem::create_directories(folder);
    const QImage image = binder().Window()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString::fromStdString((folder / name).string()))) << name;
  }
};

TEST_F(FirstCyclePageTest, FirstCycleRunsToMAndBInTheMeter) {
  ASSERT_TRUE(main.lblCalOut.UserClick());
  QTest::mouseClick(widget(main.cmdEstablish), Qt::LeftButton);
  ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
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
