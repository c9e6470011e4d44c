#pragma once

#include <string>

#include "platform/forms/Colour.h"
#include "platform/forms/Geometry.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"

namespace tarvix {

// The band of a page an instruction line is centred in, in twips from the page's top left corner.
struct InstructionBand {
  forms::Twips Left;
  forms::Twips Top;
  forms::Twips Width;
  forms::Twips Height;
};

// A page's instruction line: a bold self-sizing label drawn over a filled box of its own. Create the box first, so
// that the label is drawn over it. Both start off-screen.
void StyleInstructionLine(forms::Label& label, forms::Shape& box);
// Shows `text` centred in `band`, its box fitted around it with a margin of 100 twips and filled with `colour`.
void ShowInstructionLine(forms::Label& label, forms::Shape& box, const std::string& text, forms::Colour colour,
                         const InstructionBand& band);
// Shows `text` centred across a page `pageWidth` wide with its middle `centreY` down, boxed as above.
void ShowInstructionLineAt(forms::Label& label, forms::Shape& box, const std::string& text, forms::Colour colour,
                           forms::Twips pageWidth, forms::Twips centreY);
// Moves two shown lines, `upper` above `lower`, down into the band from `top`, `height` high, with three equal gaps:
// above, between and below them.
void StackInstructionLines(forms::Label& upper, forms::Shape& upperBox, forms::Label& lower, forms::Shape& lowerBox,
                           forms::Twips top, forms::Twips height);

}  // namespace tarvix
