#pragma once

#include <QFocusEvent>
#include <QWidget>

#include "platform/forms/Control.h"
#include "qt/InputGate.h"

namespace tarvix::qt {

// The operator moved the focus to this widget (mouse, Tab, a shortcut): the model follows, so that LostFocus and
// GotFocus run, and the input that comes meanwhile (the release of the press that moved the focus) waits for them.
// Focus that Qt restores on its own (window activation, a closed pop-up) is not the operator's doing.
inline void passUserFocus(const QFocusEvent& event, const QWidget& widget, forms::Control& control,
                          const InputGate& gate) {
  switch (event.reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      if (gate.Open()) {
        const InputHold::FocusMove move(gate.Hold(), widget);
        control.SetFocus();
      }
      break;
    default:
      break;
  }
}

}  // namespace tarvix::qt
