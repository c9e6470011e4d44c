#pragma once

namespace tarvix::forms {

class Control;
class Form;

// What changed on a control, so that a renderer can update only that.
enum class Property {
  Geometry,
  Visible,
  Enabled,
  Colours,
  Font,
  Caption,  // caption or text
  Value,    // option, check box, tab, picture
  Style,    // shape, border, alignment and the like
  Cells,    // grid contents, sizes or selection
  Focus,
};

// The one observer of a form (the Qt binder, or nothing in tests).
class ControlObserver {
 public:
  virtual ~ControlObserver() = default;
  virtual void ControlChanged(Control& control, Property what) = 0;
  virtual void FormChanged(Form& form) = 0;
  // The form is being destroyed: drop every reference to it and to its controls.
  virtual void FormDestroyed(Form& /*form*/) {}
};

}  // namespace tarvix::forms
