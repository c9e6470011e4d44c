#pragma once

#include "platform/forms/Control.h"

namespace tarvix::forms {

enum class ShapeKind { Rectangle, Square, Oval, Circle, RoundedRectangle, RoundedSquare };

// A drawn figure beneath the windowed controls of its container; status lines sit on one.
class Shape : public Control {
 public:
  Shape(Form& owner, std::string name, int index, Control* container);

  ShapeKind Kind() const { return shape_; }
  void setShape(ShapeKind k);
  Colour FillColor() const { return fillColor_; }
  void setFillColor(Colour c);
  bool Filled() const { return filled_; }  // solid fill style; otherwise transparent
  void setFilled(bool on);
  Colour BorderColor() const { return borderColor_; }
  void setBorderColor(Colour c);
  int BorderWidth() const { return borderWidth_; }  // pixels
  void setBorderWidth(int w);

 private:
  ShapeKind shape_ = ShapeKind::Rectangle;
  Colour fillColor_ = colours::Black;
  bool filled_ = false;
  Colour borderColor_ = colours::WindowText;
  int borderWidth_ = 1;
};

}  // namespace tarvix::forms
