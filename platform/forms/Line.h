#pragma once

#include "platform/forms/Control.h"

namespace tarvix::forms {

// A straight line from (X1, Y1) to (X2, Y2) in its container's twips.
class Line : public Control {
 public:
  Line(Form& owner, std::string name, int index, Control* container);

  Twips X1() const { return x1_; }
  Twips Y1() const { return y1_; }
  Twips X2() const { return x2_; }
  Twips Y2() const { return y2_; }
  void setX1(Twips v);
  void setY1(Twips v);
  void setX2(Twips v);
  void setY2(Twips v);
  void setEnds(Twips x1, Twips y1, Twips x2, Twips y2);
  Colour BorderColor() const { return borderColor_; }
  void setBorderColor(Colour c);
  int BorderWidth() const { return borderWidth_; }  // pixels
  void setBorderWidth(int w);

 private:
  Twips x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  Colour borderColor_ = colours::WindowText;
  int borderWidth_ = 1;
};

}  // namespace tarvix::forms
