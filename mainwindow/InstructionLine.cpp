/*
 * Lays out a page's instruction line: a self-sizing bold label with a filled box kept 100 twips
 * around it on every side. The line can be centred in a band, centred across a page at a given
 * height, or stacked with a second line. Each centring halves the spare space through half, so an
 * odd spare leaves one side a twip wider than the other.
 */
#include "mainwindow/InstructionLine.h"

#include "platform/Text.h"

namespace tarvix {

namespace {

constexpr forms::Twips kBoxMargin = 100;

// Rounds half to even: a spare of 1001 twips gives 500 (500.5 goes to the even 500), and a spare
// of 1003 gives 502.
forms::Twips half(double twips) { return static_cast<forms::Twips>(text::RoundHalfEven(twips / 2.0)); }

}  // namespace

void StyleInstructionLine(forms::Label& label, forms::Shape& box) {
  box.setFilled(true);
  box.setFillColor(forms::colours::Cyan);
  box.setLeft(forms::ParkedLeft);
  label.setTransparent(true);
  label.setAlignment(forms::Alignment::Center);
  label.setFont({"MS Sans Serif", 9.75, true});
  label.setAutoSize(true);
  label.setLeft(forms::ParkedLeft);
}

void ShowInstructionLine(forms::Label& label, forms::Shape& box, const std::string& text, forms::Colour colour,
                         const InstructionBand& band) {
  box.setFillColor(colour);
  // The caption goes in before the size is read, since the label sizes itself to its text and the
  // centring below uses that new width and height.
  label.setCaption(text);
  const forms::Twips left = band.Left + half(band.Width - label.Width());
  const forms::Twips top = band.Top + half(band.Height - label.Height());
  label.Move(left, top, label.Width(), label.Height());
  box.Move(left - kBoxMargin, top - kBoxMargin, label.Width() + 2 * kBoxMargin, label.Height() + 2 * kBoxMargin);
}

void ShowInstructionLineAt(forms::Label& label, forms::Shape& box, const std::string& text, forms::Colour colour,
                           forms::Twips pageWidth, forms::Twips centreY) {
  box.setFillColor(colour);
  // As above, the caption must be set before the label's width and height are read.
  label.setCaption(text);
  const forms::Twips left = half(pageWidth - label.Width());
  const forms::Twips top = centreY - half(label.Height());
  label.Move(left, top, label.Width(), label.Height());
  box.Move(left - kBoxMargin, top - kBoxMargin, label.Width() + 2 * kBoxMargin, label.Height() + 2 * kBoxMargin);
}

void StackInstructionLines(forms::Label& upper, forms::Shape& upperBox, forms::Label& lower, forms::Shape& lowerBox,
                           forms::Twips top, forms::Twips height) {
  const auto gap =
      static_cast<forms::Twips>(text::RoundHalfEven((height - upperBox.Height() - lowerBox.Height()) / 3.0));
  upperBox.setTop(top + gap);
  lowerBox.setTop(upperBox.Top() + upperBox.Height() + gap);
  upper.setTop(upperBox.Top() + kBoxMargin);
  lower.setTop(lowerBox.Top() + kBoxMargin);
}

}  // namespace tarvix
