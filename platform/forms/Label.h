#pragma once

#include <string>

#include "platform/forms/Control.h"

namespace tarvix::forms {

// A caption. With AutoSize it takes the size of its caption whenever the caption or font changes.
class Label : public Control {
 public:
  Label(Form& owner, std::string name, int index, Control* container);

  const std::string& Caption() const { return caption_; }
  void setCaption(std::string caption);
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool on);
  forms::Alignment Alignment() const { return alignment_; }
  void setAlignment(forms::Alignment a);
  bool Transparent() const { return transparent_; }  // back style: the container shows through
  void setTransparent(bool on);
  bool WordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  bool Border() const { return border_; }
  void setBorder(bool on);

  void Move(Twips left, Twips top, Twips width, Twips height) override;
  bool UserClick() override;

 protected:
  void fontChanged() override { fitToCaption(); }

 private:
  void fitToCaption();

  std::string caption_;
  bool autoSize_ = false;
  forms::Alignment alignment_ = forms::Alignment::Left;
  bool transparent_ = false;
  bool wordWrap_ = false;
  bool border_ = false;
};

}  // namespace tarvix::forms
