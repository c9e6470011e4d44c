#pragma once

#include <string_view>

#include "platform/forms/Font.h"
#include "platform/forms/Geometry.h"

namespace tarvix::forms {

// Measures a caption as the screen would draw it; lines are separated by CR LF.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual Size MeasureText(const Font& font, std::string_view text) = 0;
};

}  // namespace tarvix::forms
