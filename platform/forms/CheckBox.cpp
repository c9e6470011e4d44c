/*
 * Check box whose setters notify the form only on a real change; a value change also raises Click,
 * whether it comes from code or from the operator.
 */
#include "platform/forms/CheckBox.h"

namespace tarvix::forms {

CheckBox::CheckBox(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::CheckBox, std::move(name), index, container) {}

void CheckBox::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  notify(Property::Caption);
}

void CheckBox::setValue(int value) {
  if (value == value_) return;
  value_ = value;
  notify(Property::Value);
  raiseClick();
}

bool CheckBox::UserClick() {
  if (!ReachableByUser()) return false;
  SetFocus();
  // Any value other than Checked, not only Unchecked, becomes Checked.
  setValue(value_ == Checked ? Unchecked : Checked);
  return true;
}

}  // namespace tarvix::forms
