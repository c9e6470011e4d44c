#include "qt/FormWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "qt/MirrorWidget.h"

namespace tarvix::qt {

FormWindow::FormWindow(forms::Form& form, InputGate& gate) : Surface(nullptr, gate), form_(form) {
  setFocusPolicy(Qt::NoFocus);
}

// The close box asks the form; the window goes only when the form hides itself (or the program ends).
void FormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (gate().Open()) form_.UserClose();
}

// Reaches here when the focused control has no use for the key.
void FormWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && gate().Open() && form_.UserEscape()) {
    return;
  }
  Surface::keyPressEvent(event);
}

// The control is the nearest mirrored one at or above the widget. A container's own area holds only painted labels and
// shapes, which are no way off.
bool FormWindow::isWayOff(const QWidget* widget) const {
  for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
    const auto* mirror = dynamic_cast<const MirrorWidget*>(w);
    if (!mirror) continue;
    if (w == widget && dynamic_cast<const Surface*>(w)) return false;
    return form_.IsWayOff && form_.IsWayOff(mirror->Mirrored());
  }
  return false;
}

bool FormWindow::WayOffAt(const QPointF& pos) const { return isWayOff(childAt(pos.toPoint())); }

bool FormWindow::WayOffFocused() const { return isWayOff(focusWidget()); }

void FormWindow::changeEvent(QEvent* event) {
  Surface::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && Activated) Activated();
}

}  // namespace tarvix::qt
