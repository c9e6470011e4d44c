#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "qt/FormBinder.h"
#include "qt/QtPlatform.h"
#include "qt/QtPrinter.h"

namespace tarvix::qt {

// The Qt platform with its files kept in a temporary folder of the test's own, and a printer that finds no printer
// set up (a test never prints on the machine's printer): its documents go to their PDF files.
class TestQtPlatform : public QtPlatform {
 public:
  TestQtPlatform();
  ~TestQtPlatform() override;
  std::string ProgramDirectory() override { return directory.string(); }
  Printer& DefaultPrinter() override { return printer; }
  // Runs as the program ends (a death test's last word), before the process goes.
  [[noreturn]] void EndProgram() override;
  std::function<void()> Ending;
  std::filesystem::path directory;
  QtPrinter printer{[] { return QPrinterInfo(); }};
};

// The second press of a double click, and its release: a click at once after the last one. The window system makes
// it a double click where it is within the double-click distance of the last press.
void secondClick(QWindow* window, QPoint pos);

// One form of 6000 x 4500 twips (400 x 300 pixels), shown through the platform.
class QtFixture : public ::testing::Test {
 protected:
  TestQtPlatform platform;
  forms::Form form{"frmTest", platform};
  std::vector<std::string> events;

  void SetUp() override {
    form.setClientSize(6000, 4500);
    form.setCaption("Test");
  }
  FormBinder& show();
  QWidget& widget(forms::Control& control) { return *show().WidgetOf(control); }
  // The colour the window shows at a point of its client area, in twips.
  QColor colourAt(forms::Twips x, forms::Twips y);
  // Runs what is pending, so that timers started by a test fire.
  void settle();
  // Answers the message box or dialog that is open when the event loop next runs.
  static void answerModalSoon(std::function<void(QWidget&)> answer);
  // A double click as the window system delivers it: a click, then a second press that is a double click, and its release.
  static void doubleClick(QWidget* widget, QPoint pos);
};

}  // namespace tarvix::qt
