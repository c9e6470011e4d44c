#include "qt/CommandButtonWidget.h"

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

}  // namespace tarvix::qt
