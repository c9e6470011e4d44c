#pragma once

#include <string>

#include "platform/forms/Control.h"

namespace tarvix::forms {

// One of a group: the option buttons of the same container. A group may have none selected.
class OptionButton : public Control {
 public:
  OptionButton(Form& owner, std::string name, int index, Control* container);

  const std::string& Caption() const { return caption_; }
  void setCaption(std::string caption);
  bool Value() const { return value_; }
  // True clears the siblings and raises Click when the value changed; False only clears this one.
  void setValue(bool value);
  bool CanTakeFocus() const override { return true; }
  bool UserClick() override;

 private:
  std::string caption_;
  bool value_ = false;
};

}  // namespace tarvix::forms
