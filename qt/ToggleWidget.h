#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <type_traits>

#include "platform/forms/CheckBox.h"
#include "platform/forms/OptionButton.h"
#include "qt/InputGate.h"
#include "qt/MirrorWidget.h"
#include "qt/QtConvert.h"
#include "qt/UserFocus.h"

namespace tarvix::qt {

// An option button or a check box. The model keeps the value (and an option group): the widget never changes its
// own state, it shows the model's value, and a click goes to the model.
template <class QtButton, class Model>
class ToggleWidget : public QtButton, public MirrorWidget {
 public:
  ToggleWidget(Model& model, InputGate& gate, QWidget* parent) : QtButton(parent), model_(model), gate_(gate) {
    if constexpr (std::is_same_v<QtButton, QRadioButton>) this->setAutoExclusive(false);
    this->setAutoFillBackground(true);
    QObject::connect(this, &QAbstractButton::clicked, this, [this] {
      if (gate_.Open()) model_.UserClick();
    });
  }

  QWidget& Widget() override { return *this; }
  const forms::Control& Mirrored() const override { return model_; }
  void SyncContent(forms::Property) override {
    this->setText(toQString(model_.Caption()));
    if constexpr (std::is_same_v<Model, forms::CheckBox>) {
      this->setChecked(model_.Value() == forms::CheckBox::Checked);
    } else {
      this->setChecked(model_.Value());
    }
  }

 protected:
  void nextCheckState() override {}
  // The whole control answers a click, caption and blank space included.
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
  void focusInEvent(QFocusEvent* event) override {
    QtButton::focusInEvent(event);
    passUserFocus(*event, *this, model_, gate_);
  }

 private:
  Model& model_;
  InputGate& gate_;
};

using OptionButtonWidget = ToggleWidget<QRadioButton, forms::OptionButton>;
using CheckBoxWidget = ToggleWidget<QCheckBox, forms::CheckBox>;

}  // namespace tarvix::qt
