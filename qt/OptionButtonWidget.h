#pragma once

#include <QRadioButton>

#include "platform/forms/OptionButton.h"
#include "qt/InputGate.h"
#include "qt/MirrorWidget.h"

namespace tarvix::qt {

// The model keeps the group: the radio button never changes its own state, it shows the model's value.
class OptionButtonWidget : public QRadioButton, public MirrorWidget {
 public:
  OptionButtonWidget(forms::OptionButton& option, InputGate& gate, QWidget* parent);

  QWidget& Widget() override { return *this; }
  void SyncContent(forms::Property what) override;

 protected:
  void nextCheckState() override {}
  // The whole control answers a click, caption and blank space included.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
  void focusInEvent(QFocusEvent* event) override;

 private:
  forms::OptionButton& option_;
  InputGate& gate_;
};

}  // namespace tarvix::qt
