#include "qt/FormWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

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

void FormWindow::changeEvent(QEvent* event) {
  Surface::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && Activated) Activated();
}

}  // namespace tarvix::qt
