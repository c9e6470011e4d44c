/*
 * Implements the picture control: setters skip unchanged values and report Value or Style, and an
 * operator's click raises Click only when ReachableByUser allows it, returning whether it did.
 */
#include "platform/forms/Image.h"

namespace tarvix::forms {

Image::Image(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::Image, std::move(name), index, container) {}

void Image::setPicture(int resource) {
  if (resource == picture_) return;
  picture_ = resource;
  notify(Property::Value);
}

void Image::setStretch(bool on) {
  if (on == stretch_) return;
  stretch_ = on;
  notify(Property::Style);
}

bool Image::UserClick() {
  if (!ReachableByUser()) return false;
  raiseClick();
  return true;
}

}  // namespace tarvix::forms
