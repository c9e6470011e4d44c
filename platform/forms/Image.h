#pragma once

#include "platform/forms/Control.h"

namespace tarvix::forms {

// A picture from the program's own resources, by number (0: none), scaled to the control when Stretch is on.
class Image : public Control {
 public:
  Image(Form& owner, std::string name, int index, Control* container);

  int Picture() const { return picture_; }
  void setPicture(int resource);
  bool Stretch() const { return stretch_; }
  void setStretch(bool on);
  bool UserClick() override;

 private:
  int picture_ = 0;
  bool stretch_ = true;
};

}  // namespace tarvix::forms
