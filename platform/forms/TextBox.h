#pragma once

#include <string>

#include "platform/forms/Control.h"

namespace tarvix::forms {

// An edit box. Code that sets the text raises Change; typed keys pass KeyPress first, which may discard them.
class TextBox : public Control {
 public:
  static constexpr int KeyBackspace = 8;
  static constexpr int KeyEnter = 13;

  TextBox(Form& owner, std::string name, int index, Control* container);

  const std::string& Text() const { return text_; }
  void setText(std::string text);
  bool Locked() const { return locked_; }
  void setLocked(bool on);
  int MaxLength() const { return maxLength_; }  // 0: no limit
  void setMaxLength(int n);
  forms::Alignment Alignment() const { return alignment_; }
  void setAlignment(forms::Alignment a);
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void setSelection(int start, int length);

  bool CanTakeFocus() const override { return true; }
  bool UserClick() override;
  // An operator's key press: KeyPress runs first and may change or discard (0) the key; then the key edits the
  // text at the selection as a text box does. Returns false when the box could not be reached.
  bool UserType(int keyAscii);
  // Types each character of text in turn.
  bool UserTypeText(const std::string& text);

 private:
  void applyKey(int keyAscii);

  std::string text_;
  bool locked_ = false;
  int maxLength_ = 0;
  forms::Alignment alignment_ = forms::Alignment::Left;
  int selStart_ = 0;
  int selLength_ = 0;
};

}  // namespace tarvix::forms
