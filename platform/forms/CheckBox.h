#pragma once

#include <string>

#include "platform/forms/Control.h"

namespace tarvix::forms {

class CheckBox : public Control {
 public:
  static constexpr int Unchecked = 0;
  static constexpr int Checked = 1;

  CheckBox(Form& owner, std::string name, int index, Control* container);

  const std::string& Caption() const { return caption_; }
  void setCaption(std::string caption);
  int Value() const { return value_; }
  // Raises Click when the value changed, from code as from the operator.
  void setValue(int value);
  bool CanTakeFocus() const override { return true; }
  bool UserClick() override;

 private:
  std::string caption_;
  int value_ = Unchecked;
};

}  // namespace tarvix::forms
