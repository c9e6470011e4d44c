#include "platform/forms/TextBox.h"

#include <algorithm>

namespace tarvix::forms {

TextBox::TextBox(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::TextBox, std::move(name), index, container) {
  setBackColor(colours::WindowBackground);
  setForeColor(colours::WindowText);
}

void TextBox::setText(std::string text) {
  if (maxLength_ > 0 && static_cast<int>(text.size()) > maxLength_) text.resize(static_cast<std::size_t>(maxLength_));
  selStart_ = std::min<int>(selStart_, static_cast<int>(text.size()));
  selLength_ = 0;
  if (text == text_) return;
  text_ = std::move(text);
  notify(Property::Caption);
  raiseChange();
}

void TextBox::setLocked(bool on) {
  if (on == locked_) return;
  locked_ = on;
  notify(Property::Style);
}

void TextBox::setMaxLength(int n) { maxLength_ = std::max(0, n); }

void TextBox::setAlignment(forms::Alignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  notify(Property::Style);
}

void TextBox::setSelection(int start, int length) {
  const int size = static_cast<int>(text_.size());
  selStart_ = std::clamp(start, 0, size);
  selLength_ = std::clamp(length, 0, size - selStart_);
  notify(Property::Caption);
}

bool TextBox::UserClick() {
  if (!ReachableByUser()) return false;
  SetFocus();
  raiseClick();
  return true;
}

bool TextBox::UserType(int keyAscii) {
  if (!ReachableByUser()) return false;
  SetFocus();
  raiseKeyPress(keyAscii);
  if (keyAscii != 0 && !locked_) applyKey(keyAscii);
  return true;
}

bool TextBox::UserTypeText(const std::string& text) {
  for (unsigned char c : text) {
    if (!UserType(c)) return false;
  }
  return true;
}

// The edit a single-line box makes of a key that got through KeyPress.
void TextBox::applyKey(int keyAscii) {
  std::string edited = text_;
  int caret = selStart_;
  if (selLength_ > 0) edited.erase(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
  if (keyAscii == KeyBackspace) {
    if (selLength_ == 0 && caret > 0) {
      // The text is UTF-8: a character of several bytes goes as a whole.
      int from = caret - 1;
      while (from > 0 && (static_cast<unsigned char>(edited[static_cast<std::size_t>(from)]) & 0xC0) == 0x80) --from;
      edited.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(caret - from));
      caret = from;
    }
  } else if (keyAscii >= 32 && keyAscii <= 255) {
    if (maxLength_ > 0 && static_cast<int>(edited.size()) >= maxLength_) return;
    edited.insert(static_cast<std::size_t>(caret), 1, static_cast<char>(keyAscii));
    ++caret;
  } else {
    return;  // Enter and other control keys do not edit a single-line box
  }
  setText(std::move(edited));
  selStart_ = std::min<int>(caret, static_cast<int>(text_.size()));
  selLength_ = 0;
}

}  // namespace tarvix::forms
