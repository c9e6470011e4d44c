#pragma once

#include "platform/forms/Geometry.h"
#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"

namespace tarvix {

// A live reading on a guided page: a caption, and the reading in a white box right of it.
struct ReadingRowPlace {
  forms::Twips CaptionLeft;
  forms::Twips ReadingLeft;
  forms::Twips BoxLeft;
};

inline constexpr ReadingRowPlace ReadingRowOnPage = {2725, 5665, 5560};

// Lays out one row `top` twips down the page; the caption gets `caption`.
void LayOutReadingRow(forms::Label& captionLabel, forms::Shape& box, forms::Label& reading, forms::Twips top,
                      const char* caption);
// Moves the row's three controls sideways (off the page with negative Lefts).
void PlaceReadingRow(forms::Label& captionLabel, forms::Shape& box, forms::Label& reading,
                     const ReadingRowPlace& place);

}  // namespace tarvix
