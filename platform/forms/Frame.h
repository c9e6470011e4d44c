#pragma once

#include <string>

#include "platform/forms/Control.h"

namespace tarvix::forms {

// A container; when it is hidden or parked, so is everything in it.
class Frame : public Control {
 public:
  Frame(Form& owner, std::string name, int index, Control* container);

  const std::string& Caption() const { return caption_; }
  void setCaption(std::string caption);
  bool Border() const { return border_; }
  void setBorder(bool on);

 private:
  std::string caption_;
  bool border_ = true;
};

}  // namespace tarvix::forms
