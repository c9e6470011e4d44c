#include "qt/QtConvert.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvix::qt {

namespace {

// The Windows default scheme, indexed by the low byte of a system colour. Scroll-bar grey and button face differ,
// as the procedure buttons rely on.
constexpr std::array<QRgb, 25> systemColours = {
    qRgb(200, 200, 200),  // 0 scroll bars
    qRgb(0, 0, 0),        // 1 desktop
    qRgb(153, 180, 209),  // 2 active caption
    qRgb(191, 205, 219),  // 3 inactive caption
    qRgb(240, 240, 240),  // 4 menu bar
    qRgb(255, 255, 255),  // 5 window background
    qRgb(100, 100, 100),  // 6 window frame
    qRgb(0, 0, 0),        // 7 menu text
    qRgb(0, 0, 0),        // 8 window text
    qRgb(0, 0, 0),        // 9 caption text
    qRgb(180, 180, 180),  // 10 active border
    qRgb(244, 247, 252),  // 11 inactive border
    qRgb(171, 171, 171),  // 12 application workspace
    qRgb(51, 153, 255),   // 13 highlight
    qRgb(255, 255, 255),  // 14 highlight text
    qRgb(240, 240, 240),  // 15 button face
    qRgb(160, 160, 160),  // 16 button shadow
    qRgb(109, 109, 109),  // 17 grey text
    qRgb(0, 0, 0),        // 18 button text
    qRgb(0, 0, 0),        // 19 inactive caption text
    qRgb(255, 255, 255),  // 20 button highlight
    qRgb(105, 105, 105),  // 21 3D dark shadow
    qRgb(227, 227, 227),  // 22 3D light
    qRgb(0, 0, 0),        // 23 tooltip text
    qRgb(255, 255, 225),  // 24 tooltip background
};

bool nameHas(const QString& name, const char* part) { return name.contains(QLatin1String(part), Qt::CaseInsensitive); }

}  // namespace

int toPixels(forms::Twips twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel));
}

forms::Twips toTwips(int pixels) { return pixels * TwipsPerPixel; }

// Both edges are rounded, so that neighbouring controls keep meeting exactly.
QRect pixelRect(const forms::Control& control) {
  const int left = toPixels(control.Left());
  const int top = toPixels(control.Top());
  return QRect(left, top, toPixels(control.Left() + control.Width()) - left,
               toPixels(control.Top() + control.Height()) - top);
}

QColor toQColor(forms::Colour colour) {
  if (forms::isSystemColour(colour)) {
    const std::size_t index = colour & 0xFFu;
    return index < systemColours.size() ? QColor(systemColours[index]) : QColor(Qt::black);
  }
  return QColor(static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
                static_cast<int>((colour >> 16) & 0xFFu));
}

// The legacy fonts were narrow for their height: an Arial-metric face where one is installed, else a condensed one,
// keeps captions within the widths the layouts were made for.
QFont toQFont(const forms::Font& font) {
  const QString name = QString::fromStdString(font.Name);
  QFont q;
  if (nameHas(name, "courier") || nameHas(name, "console") || nameHas(name, "fixedsys") ||
      nameHas(name, "terminal")) {
    q.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    q.setStyleHint(QFont::TypeWriter);
    q.setFixedPitch(true);
  } else if (nameHas(name, "times") || (nameHas(name, "serif") && !nameHas(name, "sans"))) {
    q.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("Serif")});
    q.setStyleHint(QFont::Serif);
  } else {
    q.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Sans Serif")});
    q.setStyleHint(QFont::SansSerif);
  }
  // Points to pixels at the screen's 20 twips to a point and 15 twips to a pixel.
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(font.Size * 20.0 / TwipsPerPixel))));
  q.setWeight(nameHas(name, "black") ? QFont::Black : (font.Bold ? QFont::Bold : QFont::Normal));
  q.setItalic(font.Italic);
  q.setUnderline(font.Underline);
  return q;
}

Qt::Alignment toQtAlignment(forms::Alignment alignment) {
  switch (alignment) {
    case forms::Alignment::Right:
      return Qt::AlignRight;
    case forms::Alignment::Center:
      return Qt::AlignHCenter;
    case forms::Alignment::Left:
      break;
  }
  return Qt::AlignLeft;
}

QString toQString(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return s;
}

std::string fromQString(const QString& text) { return text.toUtf8().toStdString(); }

int toQStringPosition(std::string_view text, int bytes) {
  const auto length = std::min(text.size(), static_cast<std::size_t>(std::max(bytes, 0)));
  return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(length)).size());
}

int toBytePosition(const QString& text, int position) { return static_cast<int>(text.left(position).toUtf8().size()); }

}  // namespace tarvix::qt
