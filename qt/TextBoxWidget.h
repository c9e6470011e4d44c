#pragma once

#include <QLineEdit>

#include "platform/forms/TextBox.h"
#include "qt/InputGate.h"
#include "qt/MirrorWidget.h"

namespace tarvix::qt {

// A text box whose edits all go through the model: each typed key passes KeyPress there first and the widget then
// shows the model's text and caret. The line edit only moves the caret, selects and copies on its own.
class TextBoxWidget : public QLineEdit, public MirrorWidget {
 public:
  TextBoxWidget(forms::TextBox& box, InputGate& gate, QWidget* parent);

  QWidget& Widget() override { return *this; }
  const forms::Control& Mirrored() const override { return box_; }
  void SyncContent(forms::Property what) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The caret and selection as the operator left them become the model's, so that a key edits where it should.
  void selectionToModel();
  void type(int keyAscii);
  void typeText(const QString& text);
  void deleteSelectionOrNext();

  forms::TextBox& box_;
  InputGate& gate_;
  bool pressed_ = false;  // the left button went down here and has not come up
};

}  // namespace tarvix::qt
