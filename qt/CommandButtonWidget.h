/*
 * Declares the Qt push button that mirrors a model command button. Clicks reach the model only
 * through the input gate. Enter clicks on release, not on press, and only when it went down on
 * this button.
 */
#pragma once

#include <QPushButton>

#include "platform/forms/CommandButton.h"
#include "qt/InputGate.h"
#include "qt/MirrorWidget.h"

namespace tarvix::qt {

class CommandButtonWidget : public QPushButton, public MirrorWidget {
 public:
  CommandButtonWidget(forms::CommandButton& button, InputGate& gate, QWidget* parent);

  QWidget& Widget() override { return *this; }
  const forms::Control& Mirrored() const override { return button_; }
  void SyncContent(forms::Property what) override;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  // Clears enterDown_, so an Enter released after the focus has left clicks nothing.
  void focusOutEvent(QFocusEvent* event) override;

 private:
  forms::CommandButton& button_;
  InputGate& gate_;
  bool enterDown_ = false;  // Enter went down on this button and has not come up
};

}  // namespace tarvix::qt
