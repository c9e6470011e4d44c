/*
 * Each setter returns early when the value is unchanged; otherwise it stores the value and reports
 * the changed Property to the owning form through notify, so the observer gets one notice per real
 * change. Focus moves through the form's MoveFocus, and event handlers run through the form's
 * RunHandler.
 */
#include "platform/forms/Control.h"

#include "platform/forms/Form.h"

namespace tarvix::forms {

Control::Control(Form& owner, ControlKind kind, std::string name, int index, Control* container)
    : owner_(owner), kind_(kind), name_(std::move(name)), index_(index), container_(container) {}

void Control::Move(Twips left, Twips top, Twips width, Twips height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  notify(Property::Geometry);
}

void Control::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  // Hiding the focused control clears the form's focus first, so the focus does not stay on the
  // control being hidden.
  if (!v && HasFocus()) owner_.MoveFocus(nullptr);
  notify(Property::Visible);
}

void Control::setEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  notify(Property::Enabled);
}

void Control::setBackColor(Colour c) {
  if (c == backColor_) return;
  backColor_ = c;
  notify(Property::Colours);
}

void Control::setForeColor(Colour c) {
  if (c == foreColor_) return;
  foreColor_ = c;
  notify(Property::Colours);
}

void Control::setFont(const forms::Font& f) {
  if (f == font_) return;
  font_ = f;
  notify(Property::Font);
  // fontChanged runs after notify, so subclasses react to the font already stored.
  fontChanged();
}

void Control::setFontSize(double points) {
  forms::Font f = font_;
  f.Size = points;
  setFont(f);
}

void Control::setFontBold(bool bold) {
  forms::Font f = font_;
  f.Bold = bold;
  setFont(f);
}

void Control::setFontName(const std::string& name) {
  forms::Font f = font_;
  f.Name = name;
  setFont(f);
}

bool Control::ReachableByUser() const {
  if (!owner_.Visible()) return false;
  for (const Control* c = this; c != nullptr; c = c->container_) {
    // A control whose Left is at or below ParkedLeft counts as off-screen; one failing control
    // anywhere up the container chain makes this control unreachable.
    if (!c->visible_ || !c->enabled_ || c->left_ <= ParkedLeft) return false;
  }
  return true;
}

bool Control::HasFocus() const { return owner_.ActiveControl() == this; }

void Control::SetFocus() {
  if (!CanTakeFocus() || !ReachableByUser()) return;
  owner_.MoveFocus(this);
}

// Handlers are copied before they run: a handler may replace itself.
void Control::raiseClick() {
  if (auto h = Click) owner_.RunHandler(h);
}
void Control::raiseChange() {
  if (auto h = Change) owner_.RunHandler(h);
}
void Control::raiseKeyPress(int& keyAscii) {
  // The handler gets keyAscii by reference, so it can change or clear the key the caller sees
  // afterwards.
  if (auto h = KeyPress) owner_.RunHandler([&h, &keyAscii] { h(keyAscii); });
}
void Control::raiseGotFocus() {
  if (auto h = GotFocus) owner_.RunHandler(h);
}
void Control::raiseLostFocus() {
  if (auto h = LostFocus) owner_.RunHandler(h);
}

bool Control::UserClick() {
  if (!ReachableByUser()) return false;
  SetFocus();
  raiseClick();
  return true;
}

void Control::notify(Property what) { owner_.notify(*this, what); }

}  // namespace tarvix::forms
