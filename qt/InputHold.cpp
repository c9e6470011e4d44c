#include "qt/InputHold.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace tarvix::qt {

namespace {

bool isOperatorInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputHold::InputHold() { QCoreApplication::instance()->installEventFilter(this); }

InputHold::FocusMove::FocusMove(InputHold& hold, const QWidget& widget) : hold_(hold) {
  hold_.moving_.emplace_back(widget.window()->windowHandle());
}

InputHold::FocusMove::~FocusMove() {
  hold_.moving_.pop_back();
  if (!hold_.held_.empty()) hold_.passLater();
}

bool InputHold::moving(const QWindow* window) const {
  return std::any_of(moving_.begin(), moving_.end(), [window](const auto& w) { return w == window; });
}

// Input for a window that still has some held comes after it.
bool InputHold::holds(const QWindow& window) const {
  return moving(&window) ||
         std::any_of(held_.begin(), held_.end(), [&window](const Held& h) { return h.window == &window; });
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  if (!isOperatorInput(event->type()) || event == passing_) return false;
  auto* window = qobject_cast<QWindow*>(watched);
  if (!window || !holds(*window)) return false;
  held_.push_back({window, std::unique_ptr<QEvent>(event->clone())});
  return true;
}

void InputHold::passNext() {
  if (held_.empty() || moving(held_.front().window)) return;
  Held next = std::move(held_.front());
  held_.pop_front();
  if (!held_.empty()) passLater();
  if (!next.window) return;  // the window is gone, and its input with it
  const QEvent* outer = std::exchange(passing_, next.event.get());
  QCoreApplication::sendEvent(next.window, next.event.get());
  passing_ = outer;
}

void InputHold::passLater() {
  QMetaObject::invokeMethod(this, [this] { passNext(); }, Qt::QueuedConnection);
}

}  // namespace tarvix::qt
