/*
 * Implements the option button: setting it true clears every other selected option button in the
 * same container and raises Click, and an operator's click focuses the button and then selects it.
 */
#include "platform/forms/OptionButton.h"

#include "platform/forms/Form.h"

namespace tarvix::forms {

OptionButton::OptionButton(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::OptionButton, std::move(name), index, container) {}

void OptionButton::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  notify(Property::Caption);
}

void OptionButton::setValue(bool value) {
  if (value == value_) return;
  value_ = value;
  notify(Property::Value);
  // Setting false leaves the group with none selected and raises no Click.
  if (!value) return;
  for (const auto& c : Owner().Controls()) {
    // Siblings are cleared directly rather than through setValue, so they raise no Click of their
    // own.
    if (c.get() == this || c->Kind() != ControlKind::OptionButton || c->Container() != Container()) continue;
    auto& sibling = static_cast<OptionButton&>(*c);
    if (sibling.value_) {
      sibling.value_ = false;
      sibling.notify(Property::Value);
    }
  }
  raiseClick();
}

bool OptionButton::UserClick() {
  if (!ReachableByUser()) return false;
  SetFocus();
  setValue(true);
  return true;
}

}  // namespace tarvix::forms
