/*
 * Support for the Qt tests: a platform whose files live in a fresh temporary folder, and fixture
 * helpers that show the form, read pixels, pump events, answer modal windows and fake double
 * clicks.
 */
#include "tests/qt/QtFixture.h"

#include <QMouseEvent>
#include <QTimer>
#include <random>

#include "qt/QtConvert.h"

namespace tarvix::qt {

TestQtPlatform::TestQtPlatform() {
  std::random_device rd;
  // A random number in the name keeps test processes that run at the same time from sharing one
  // folder.
  directory = std::filesystem::temp_directory_path() / ("tarvix-qt-test-" + std::to_string(rd()));
  std::filesystem::create_directories(directory);
}

TestQtPlatform::~TestQtPlatform() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(directory, ec);
}

void TestQtPlatform::EndProgram() {
  // The hook runs first because the base EndProgram does not return.
  if (Ending) Ending();
  QtPlatform::EndProgram();
}

FormBinder& QtFixture::show() {
  if (!form.Visible()) platform.ShowForm(form);
  FormBinder* binder = platform.BinderOf(form);
  EXPECT_NE(binder, nullptr);
  return *binder;
}

QColor QtFixture::colourAt(forms::Twips x, forms::Twips y) {
  QWidget* window = show().Window();
  return window->grab().toImage().pixelColor(toPixels(x), toPixels(y));
}

void QtFixture::settle() {
  // Each pass runs events that handlers posted during the pass before.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void QtFixture::answerModalSoon(std::function<void(QWidget&)> answer) {
  // A zero timer fires on the next event-loop turn, which is the open dialog's own loop, so
  // activeModalWidget finds it.
  QTimer::singleShot(0, [answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    answer(*modal);
  });
}

void secondClick(QWindow* window, QPoint pos) {
  // QTest moves its clock on by a double-click time after each click, so that clicks stay apart.
  QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
  QTest::mouseClick(window, Qt::LeftButton, {}, pos);
}

void QtFixture::doubleClick(QWidget* widget, QPoint pos) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
  // The double-click press is sent as its own event between the first click and the final release.
  QMouseEvent second(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(widget, &second);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

}  // namespace tarvix::qt
