#include "qt/FormWindow.h"

#include <QCloseEvent>

namespace tarvix::qt {

FormWindow::FormWindow(forms::Form& form, InputGate& gate) : Surface(nullptr, gate), form_(form) {
  setFocusPolicy(Qt::NoFocus);
}

// The close box asks the form; the window goes only when the form hides itself (or the program ends).
void FormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (gate().Open()) form_.UserClose();
}

void FormWindow::changeEvent(QEvent* event) {
  Surface::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && Activated) Activated();
}

}  // namespace tarvix::qt
