#include "qt/DoubleClickGuard.h"

#include <QApplication>
#include <QMouseEvent>

#include "qt/WindowWidgets.h"

namespace tarvix::qt {

DoubleClickGuard::DoubleClickGuard() { QCoreApplication::instance()->installEventFilter(this); }

// A widget switched off and on again before the screen was next brought up to date never looked any different; one
// that was hidden or disabled at the press, or through an update, did. Called after the change (a widget being
// hidden is no longer visible); Qt tells each widget inside a container that is shown, hidden, enabled or disabled.
void DoubleClickGuard::offerChanged(const QWidget& widget, QEvent::Type change) {
  if (!widget.isVisible() || !widget.isEnabled()) {
    const bool wasOnOffer = (change == QEvent::Hide && widget.isEnabled()) ||
                            (change == QEvent::EnabledChange && widget.isVisible());
    if (wasOnOffer) offSince_[&widget] = screenUpdates_;
    return;
  }
  const auto it = offSince_.find(&widget);
  if (it == offSince_.end() || it->second != screenUpdates_) changedAt_[&widget] = ++changes_;
  if (it != offSince_.end()) offSince_.erase(it);
}

bool DoubleClickGuard::ChangedSince(const QWidget* widget, std::uint64_t mark) const {
  for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    const auto it = changedAt_.find(w);
    if (it != changedAt_.end() && it->second > mark) return true;
  }
  return false;
}

bool DoubleClickGuard::unchanged(const QWindow& window, const QWidget* under) const {
  return &window == pressedIn_ && !ChangedSince(under, pressMark_);
}

bool DoubleClickGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::UpdateRequest:
    case QEvent::Expose:
      ++screenUpdates_;
      return false;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
      if (watched->isWidgetType()) offerChanged(static_cast<const QWidget&>(*watched), event->type());
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      break;
    default:
      return false;
  }
  // Each press reaches its window once and then the widgets under it, passed on from one to its parent.
  auto* window = qobject_cast<QWindow*>(watched);
  if (!window) return false;
  const auto& mouse = static_cast<const QMouseEvent&>(*event);
  if (event->type() == QEvent::MouseButtonPress) {
    // The second press of a double click comes as a press first, which Qt delivers only as the double click.
    if (mouse.flags().testFlag(Qt::MouseEventCreatedDoubleClick)) return false;
    pressedIn_ = window;
    pressMark_ = changes_;
    offSince_.clear();
    return false;
  }
  return !unchanged(*window, widgetUnder(*window, mouse.position()));
}

}  // namespace tarvix::qt
