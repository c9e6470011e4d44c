#pragma once

#include <QFocusEvent>
#include <QWidget>

#include "platform/forms/Control.h"
#include "qt/InputGate.h"

namespace tarvix::qt {

// The operator moved the focus to this widget (mouse, Tab, a shortcut): the model follows, so that LostFocus and
// GotFocus run, once the press or key that moved it has reached the widget (the hold says what happens to the input
// that comes meanwhile). Focus that Qt restores on its own (window activation, a closed pop-up) is not the operator's
// doing.
inline void passUserFocus(const QFocusEvent& event, const QWidget& widget, forms::Control& control,
                          const InputGate& gate) {
  switch (event.reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      if (gate.Open()) {
        gate.Hold().FocusMoved(widget, [&gate, &control] {
          if (gate.Open()) control.SetFocus();
        });
      }
      break;
    default:
      break;
  }
}

}  // namespace tarvix::qt
