#pragma once

#include <QCheckBox>

#include "platform/forms/CheckBox.h"
#include "qt/InputGate.h"
#include "qt/MirrorWidget.h"

namespace tarvix::qt {

// The check box shows the model's value and never changes its own state.
class CheckBoxWidget : public QCheckBox, public MirrorWidget {
 public:
  CheckBoxWidget(forms::CheckBox& box, InputGate& gate, QWidget* parent);

  QWidget& Widget() override { return *this; }
  void SyncContent(forms::Property what) override;

 protected:
  void nextCheckState() override {}
  // The whole control answers a click, caption and blank space included.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
  void focusInEvent(QFocusEvent* event) override;

 private:
  forms::CheckBox& box_;
  InputGate& gate_;
};

}  // namespace tarvix::qt
