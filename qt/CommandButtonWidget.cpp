#include "qt/CommandButtonWidget.h"

#include <QKeyEvent>
#include <utility>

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
  passUserFocus(*event, *this, button_, gate_);
}

namespace {

bool isEnter(const QKeyEvent& event) {
  return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
         (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

// Enter presses the focused button as Space does: down with the key, the click when it is let go on the same
// button. A key held down clicks once, however the window system reports its repeats, and a release after the
// focus has moved on (a message box answered, the next step's Ready) clicks nothing. A repeat starts no press: Enter
// held to answer a message box must not click the button the focus comes back to.
void CommandButtonWidget::keyPressEvent(QKeyEvent* event) {
  if (!isEnter(*event)) {
    QPushButton::keyPressEvent(event);
    return;
  }
  if (event->isAutoRepeat()) return;
  enterDown_ = true;
  setDown(true);
}

void CommandButtonWidget::keyReleaseEvent(QKeyEvent* event) {
  if (!isEnter(*event)) {
    QPushButton::keyReleaseEvent(event);
    return;
  }
  if (event->isAutoRepeat() || !std::exchange(enterDown_, false)) return;
  setDown(false);
  click();
}

void CommandButtonWidget::focusOutEvent(QFocusEvent* event) {
  enterDown_ = false;
  QPushButton::focusOutEvent(event);
}

}  // namespace tarvix::qt
