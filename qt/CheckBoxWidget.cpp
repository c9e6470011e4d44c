/*
 * Mirrors a model check box in a Qt check box. Clicks reach the model only while the input gate is
 * open, and the widget shows the caption and checked state the model holds.
 */
#include "qt/CheckBoxWidget.h"

#include "qt/QtConvert.h"
#include "qt/UserFocus.h"

namespace tarvix::qt {

CheckBoxWidget::CheckBoxWidget(forms::CheckBox& box, InputGate& gate, QWidget* parent)
    : QCheckBox(parent), box_(box), gate_(gate) {
  setAutoFillBackground(true);
  QObject::connect(this, &QCheckBox::clicked, this, [this] {
    if (gate_.Open()) box_.UserClick();
  });
}

void CheckBoxWidget::SyncContent(forms::Property) {
  setText(toQString(box_.Caption()));
  // Any value other than Checked shows as unchecked.
  setChecked(box_.Value() == forms::CheckBox::Checked);
}

void CheckBoxWidget::focusInEvent(QFocusEvent* event) {
  QCheckBox::focusInEvent(event);
  passUserFocus(*event, box_, gate_);
}

}  // namespace tarvix::qt
