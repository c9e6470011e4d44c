/*
 * Shows a model option button as a radio button whose caption and check come from the model;
 * clicks and focus reach the model only through the gate.
 */
#include "qt/OptionButtonWidget.h"

#include "qt/QtConvert.h"
#include "qt/UserFocus.h"

namespace tarvix::qt {

OptionButtonWidget::OptionButtonWidget(forms::OptionButton& option, InputGate& gate, QWidget* parent)
    : QRadioButton(parent), option_(option), gate_(gate) {
  // Qt would otherwise uncheck sibling buttons itself.
  setAutoExclusive(false);
  setAutoFillBackground(true);
  QObject::connect(this, &QRadioButton::clicked, this, [this] {
    if (gate_.Open()) option_.UserClick();
  });
}

void OptionButtonWidget::SyncContent(forms::Property) {
  setText(toQString(option_.Caption()));
  setChecked(option_.Value());
}

void OptionButtonWidget::focusInEvent(QFocusEvent* event) {
  QRadioButton::focusInEvent(event);
  passUserFocus(*event, option_, gate_);
}

}  // namespace tarvix::qt
