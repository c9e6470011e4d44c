/*
 * Implements the drawn figure's setters: each returns at once when the value is unchanged, and
 * otherwise stores it and reports Colours for the two colours or Style for kind, fill and border
 * width, so the observer hears only of real changes.
 */
#include "platform/forms/Shape.h"

namespace tarvix::forms {

Shape::Shape(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::Shape, std::move(name), index, container) {}

void Shape::setShape(ShapeKind k) {
  if (k == shape_) return;
  shape_ = k;
  notify(Property::Style);
}

void Shape::setFillColor(Colour c) {
  if (c == fillColor_) return;
  fillColor_ = c;
  notify(Property::Colours);
}

void Shape::setFilled(bool on) {
  if (on == filled_) return;
  filled_ = on;
  notify(Property::Style);
}

void Shape::setBorderColor(Colour c) {
  if (c == borderColor_) return;
  borderColor_ = c;
  notify(Property::Colours);
}

void Shape::setBorderWidth(int w) {
  if (w == borderWidth_) return;
  borderWidth_ = w;
  notify(Property::Style);
}

}  // namespace tarvix::forms
