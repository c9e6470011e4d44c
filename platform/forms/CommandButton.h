/*
 * Focusable button that adds only a caption to Control; its clicks go through Control's UserClick
 * and Click event.
 */
#pragma once

#include <string>

#include "platform/forms/Control.h"

namespace tarvix::forms {

class CommandButton : public Control {
 public:
  CommandButton(Form& owner, std::string name, int index, Control* container);

  const std::string& Caption() const { return caption_; }
  void setCaption(std::string caption);
  bool CanTakeFocus() const override { return true; }

 private:
  std::string caption_;
};

}  // namespace tarvix::forms
