#pragma once

#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "program/Program.h"
#include "tests/qt/QtFixture.h"

namespace tarvix::qt {

// The started program on the Qt platform: tests click and type into the real main window's widgets and save
// pictures of it under the build folder's screenshots/.
class ProgramWindowFixture : public ::testing::Test {
 protected:
  TestQtPlatform platform;
  Program program{platform};
  frmTarvix& main = program.MainWindow();

  void SetUp() override { program.Start(); }
  FormBinder& binder() { return *platform.BinderOf(main.Form()); }
  QWidget* widget(forms::Control& control) { return binder().WidgetOf(control); }
  // Both instruments simulated, the simulated meter on board `boardWord` (word 0x15); "Establish" clicked.
  void ConnectSimulated(std::int32_t boardWord) {
    ASSERT_TRUE(main.lblCalOut.UserClick());
    // The same simulated readings in every run: a trial may otherwise land on the word the meter already holds,
    // and then a page offers nothing to select.
    program.meter().Simulator.SeedRandom(1);
    program.meter().Simulator.SimulatedNvm[0x15] = boardWord;
    QTest::mouseClick(widget(main.cmdEstablish), Qt::LeftButton);
    ASSERT_TRUE(main.CommsEstablished) << main.lblStatus.Caption();
  }
  // Looks every 100 ms, on the event loop the page's waits run, until `condition` holds; then runs `action`.
  // A look still pending when the test ends is dropped with the test.
  void When(std::function<bool()> condition, std::function<void()> action) {
    QTimer::singleShot(100, &looks_, [this, condition, action] {
      if (condition()) {
        action();
      } else {
        When(condition, action);
      }
    });
  }
  // A file of that name in the pictures folder, which is made when missing.
  static std::filesystem::path Screenshot(const char* name) {
    const std::filesystem::path folder = TARVIX_SCREENSHOTS;
    std::filesystem::create_directories(folder);
    return folder / name;
  }
  void Save(const char* name) {
    const QImage image = binder().Window()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString::fromStdString(Screenshot(name).string()))) << name;
  }

 private:
  QObject looks_;
};

}  // namespace tarvix::qt
