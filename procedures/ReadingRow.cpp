/*
 * Lays out and places the three controls of a reading row, a caption, a filled box and the reading
 * drawn transparently over the box. `LayOutReadingRow` sets sizes, tops and looks but keeps each
 * control's Left; `PlaceReadingRow` sets only the Lefts.
 */
#include "procedures/ReadingRow.h"

#include "platform/forms/Colour.h"
#include "platform/forms/Font.h"

namespace tarvix {

namespace {

constexpr forms::Twips kCaptionWidth = 2700;
constexpr forms::Twips kReadingWidth = 1200;
constexpr forms::Twips kReadingHeight = 300;
constexpr forms::Twips kBoxMargin = 105;
const forms::Font kFont = {"MS Sans Serif", 9.75, true};

}  // namespace

void LayOutReadingRow(forms::Label& captionLabel, forms::Shape& box, forms::Label& reading, forms::Twips top,
                      const char* caption) {
  captionLabel.Move(captionLabel.Left(), top, kCaptionWidth, kReadingHeight);
  captionLabel.setCaption(caption);
  captionLabel.setFont(kFont);
  // The box is 105 twips larger on every side than the reading: 1410 by 510 twips, starting 105
  // above it. On the page its Left, 5560, is 105 left of the reading's 5665.
  box.Move(box.Left(), top - kBoxMargin, kReadingWidth + 2 * kBoxMargin, kReadingHeight + 2 * kBoxMargin);
  box.setFilled(true);
  box.setFillColor(forms::colours::WindowBackground);
  reading.Move(reading.Left(), top, kReadingWidth, kReadingHeight);
  reading.setAlignment(forms::Alignment::Center);
  reading.setTransparent(true);
  reading.setFont(kFont);
}

void PlaceReadingRow(forms::Label& captionLabel, forms::Shape& box, forms::Label& reading,
                     const ReadingRowPlace& place) {
  captionLabel.setLeft(place.CaptionLeft);
  reading.setLeft(place.ReadingLeft);
  box.setLeft(place.BoxLeft);
}

}  // namespace tarvix
