#pragma once

#include <functional>

#include "platform/forms/Form.h"
#include "qt/Surface.h"

namespace tarvix::qt {

// The top-level window of a form; its client area is the form's surface.
class FormWindow : public Surface {
 public:
  FormWindow(forms::Form& form, InputGate& gate);

  // Runs when the window becomes the active one, so that the binder can put the focus where the model has it.
  std::function<void()> Activated;

  // Whether a click at this point, or Space or Enter on the focused control, takes a way off: the model's answer for
  // the control there now.
  bool WayOffAt(const QPointF& pos) const;
  bool WayOffFocused() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  forms::Colour backColour() const override { return form_.BackColor(); }

 private:
  bool isWayOff(const QWidget* widget) const;

  forms::Form& form_;
};

}  // namespace tarvix::qt
