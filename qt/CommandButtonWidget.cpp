#include "qt/CommandButtonWidget.h"

#include <QKeyEvent>

#include "qt/QtConvert.h"
#include "qt/UserFocus.h"

namespace tarvix::qt {

CommandButtonWidget::CommandButtonWidget(forms::CommandButton& button, InputGate& gate, QWidget* parent)
    : QPushButton(parent), button_(button), gate_(gate) {
  setAutoDefault(false);
  QObject::connect(this, &QPushButton::clicked, this, [this] {
    if (gate_.Open()) button_.UserClick();
  });
}

void CommandButtonWidget::SyncContent(forms::Property) { setText(toQString(button_.Caption())); }

void CommandButtonWidget::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  passUserFocus(*event, button_, gate_);
}

// Enter presses the focused button as Space does, the way the operators' keyboards have always worked; held down,
// it presses once.
void CommandButtonWidget::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (!event->isAutoRepeat()) click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace tarvix::qt
