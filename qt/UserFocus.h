#pragma once

#include <QFocusEvent>

#include "platform/forms/Control.h"
#include "qt/InputGate.h"

namespace tarvix::qt {

// The operator moved the focus here (mouse, Tab, a shortcut): the model follows, so that LostFocus and GotFocus
// run. Focus that Qt restores on its own (window activation, a closed pop-up) is not the operator's doing.
inline void passUserFocus(const QFocusEvent& event, forms::Control& control, const InputGate& gate) {
  switch (event.reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      if (gate.Open()) control.SetFocus();
      break;
    default:
      break;
  }
}

}  // namespace tarvix::qt
