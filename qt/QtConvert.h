#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>

#include "platform/forms/Colour.h"
#include "platform/forms/ControlKind.h"
#include "platform/forms/Control.h"
#include "platform/forms/Font.h"
#include "platform/forms/Geometry.h"

// Conversions between the control model's units and Qt's. The screen has 15 twips to a pixel.
namespace tarvix::qt {

inline constexpr int TwipsPerPixel = 15;

int toPixels(forms::Twips twips);
forms::Twips toTwips(int pixels);
// The control's box in its container, in pixels.
QRect pixelRect(const forms::Control& control);

// System colours the renderer draws with beyond those the model names.
inline constexpr forms::Colour AppWorkspace = 0x8000000C;
inline constexpr forms::Colour ButtonShadow = 0x80000010;
inline constexpr forms::Colour GreyText = 0x80000011;
inline constexpr forms::Colour ButtonHighlight = 0x80000014;

// A legacy colour: 0x00BBGGRR, or a system colour 0x800000nn by the classic Windows scheme.
QColor toQColor(forms::Colour colour);

// The screen font standing in for a legacy font name; sized in pixels so that layouts in twips fit.
QFont toQFont(const forms::Font& font);

Qt::Alignment toQtAlignment(forms::Alignment alignment);

// The model's text is UTF-8, as file names are on disk, with CR LF between lines.
QString toQString(std::string_view text);
// Typed text back to the model's bytes.
std::string fromQString(const QString& text);
// A position in the model's text (a byte offset) as a position in the shown text, and back.
int toQStringPosition(std::string_view text, int bytes);
int toBytePosition(const QString& text, int position);

}  // namespace tarvix::qt
