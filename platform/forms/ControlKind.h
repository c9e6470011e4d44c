/*
 * Kinds of controls, and the text alignments controls use.
 */
#pragma once

namespace tarvix::forms {

enum class ControlKind {
  Label,
  CommandButton,
  OptionButton,
  CheckBox,
  TextBox,
  Frame,
  Shape,
  Line,
  Image,
  FlexGrid,
  TabStrip,
};

enum class Alignment { Left, Right, Center };

}  // namespace tarvix::forms
