/*
 * Button control whose caption setter stores the text and notifies the form only when it differs
 * from the current caption.
 */
#include "platform/forms/CommandButton.h"

namespace tarvix::forms {

CommandButton::CommandButton(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::CommandButton, std::move(name), index, container) {}

void CommandButton::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  notify(Property::Caption);
}

}  // namespace tarvix::forms
