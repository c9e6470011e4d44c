/*
 * Implements the frame container's caption and border; each setter ignores an unchanged value and
 * otherwise reports Caption or Style through notify.
 */
#include "platform/forms/Frame.h"

namespace tarvix::forms {

Frame::Frame(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::Frame, std::move(name), index, container) {}

void Frame::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  notify(Property::Caption);
}

void Frame::setBorder(bool on) {
  if (on == border_) return;
  border_ = on;
  notify(Property::Style);
}

}  // namespace tarvix::forms
