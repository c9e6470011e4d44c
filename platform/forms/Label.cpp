/*
 * Implements the caption control. Each setter stores its value and notifies its Property. Changes
 * to the caption, AutoSize, position and font then call fitToCaption, which asks the form's
 * measurer for the caption's size and resizes the label to it.
 */
#include "platform/forms/Label.h"

#include "platform/forms/Form.h"

namespace tarvix::forms {

Label::Label(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::Label, std::move(name), index, container) {}

void Label::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  notify(Property::Caption);
  // The fit comes after the new caption is stored, since fitToCaption measures caption_.
  fitToCaption();
}

void Label::setAutoSize(bool on) {
  // No unchanged check here, so setting AutoSize on again refits the label at once.
  autoSize_ = on;
  fitToCaption();
}

void Label::setAlignment(forms::Alignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  notify(Property::Style);
}

void Label::setTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  notify(Property::Style);
}

void Label::setWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  notify(Property::Style);
}

void Label::setBorder(bool on) {
  if (on == border_) return;
  border_ = on;
  notify(Property::Style);
}

void Label::Move(Twips left, Twips top, Twips width, Twips height) {
  Control::Move(left, top, width, height);
  // While AutoSize is on, the size passed to Move is replaced at once by the measured one.
  fitToCaption();
}

bool Label::UserClick() {
  if (!ReachableByUser()) return false;
  raiseClick();
  return true;
}

// A self-sizing label keeps its size equal to its caption's; with word wrap only the height follows.
void Label::fitToCaption() {
  if (!autoSize_) return;
  Size s = Owner().Measurer().MeasureText(Font(), caption_);
  if (wordWrap_) {
    // Control::Move rather than this class's Move, so the fit does not call itself again.
    Control::Move(Left(), Top(), Width(), s.Height);
  } else {
    Control::Move(Left(), Top(), s.Width, s.Height);
  }
}

}  // namespace tarvix::forms
