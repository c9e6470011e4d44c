#include "qt/DoubleClickGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace tarvix::qt {

namespace {

// The widget of this window that Qt hands a press at this point to: the topmost child there, or the window itself.
QWidget* widgetUnder(const QWindow& window, const QMouseEvent& event) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() != &window) continue;
    QWidget* child = top->childAt(event.position().toPoint());
    return child ? child : top;
  }
  return nullptr;
}

}  // namespace

DoubleClickGuard::DoubleClickGuard() { QCoreApplication::instance()->installEventFilter(this); }

bool DoubleClickGuard::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
  // Each press reaches its window once and then the widgets under it, passed on from one to its parent.
  const auto* window = qobject_cast<QWindow*>(watched);
  if (!window) return false;
  const auto& mouse = static_cast<const QMouseEvent&>(*event);
  QWidget* under = widgetUnder(*window, mouse);
  if (type == QEvent::MouseButtonPress) {
    // The second press of a double click comes as a press first, which Qt delivers only as the double click.
    if (!mouse.flags().testFlag(Qt::MouseEventCreatedDoubleClick)) pressed_ = under;
    return false;
  }
  return under != pressed_;
}

}  // namespace tarvix::qt
