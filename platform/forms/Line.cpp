/*
 * Implements the line control. Each single-end setter passes the other three ends to setEnds,
 * which stores all four, derives the bounding box and reports Geometry. The colour and width
 * setters report Colours or Style when the value changes.
 */
#include "platform/forms/Line.h"

#include <algorithm>
#include <cstdlib>

namespace tarvix::forms {

Line::Line(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::Line, std::move(name), index, container) {}

void Line::setX1(Twips v) { setEnds(v, y1_, x2_, y2_); }
void Line::setY1(Twips v) { setEnds(x1_, v, x2_, y2_); }
void Line::setX2(Twips v) { setEnds(x1_, y1_, v, y2_); }
void Line::setY2(Twips v) { setEnds(x1_, y1_, x2_, v); }

// The bounding box follows the ends, so that parking and containment work as for other controls.
void Line::setEnds(Twips x1, Twips y1, Twips x2, Twips y2) {
  if (x1 == x1_ && y1 == y1_ && x2 == x2_ && y2 == y2_) return;
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  // Example: ends (300, 200) and (100, 500) give left 100, top 200, width 200 and height 300.
  Control::Move(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
  notify(Property::Geometry);
}

void Line::setBorderColor(Colour c) {
  if (c == borderColor_) return;
  borderColor_ = c;
  notify(Property::Colours);
}

void Line::setBorderWidth(int w) {
  if (w == borderWidth_) return;
  borderWidth_ = w;
  notify(Property::Style);
}

}  // namespace tarvix::forms
