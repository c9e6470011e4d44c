/*
 * Paints the windowless controls (labels, shapes, lines, images) straight onto their container
 * with a QPainter, at pixel positions converted from twips. paintControl skips any control not on
 * screen, wraps each paint in save and restore so that the clip, pen, brush and hints one kind
 * sets do not reach the next, and picks the painter by the control's kind. Other kinds paint
 * nothing here.
 */
#include "qt/PaintedControls.h"

#include <QPixmap>
#include <QPixmapCache>
#include <algorithm>

#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/Line.h"
#include "platform/forms/Shape.h"
#include "qt/QtConvert.h"

namespace tarvix::qt {

namespace {

void paintLabel(QPainter& p, const forms::Label& label) {
  QRect r = pixelRect(label);
  // Keeps a long caption from spilling past the label's box.
  p.setClipRect(r);
  if (!label.Transparent()) p.fillRect(r, toQColor(label.BackColor()));
  if (label.Border()) {
    p.setPen(toQColor(forms::colours::WindowText));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // Text stays clear of the one-pixel border just drawn.
    r.adjust(1, 1, -1, -1);
  }
  p.setFont(toQFont(label.Font()));
  // A disabled label shows its caption in the system grey text colour, whatever its own colour.
  p.setPen(label.Enabled() ? toQColor(label.ForeColor()) : toQColor(GreyText));
  // A label wraps its words at its width, as the legacy labels did whatever their WordWrap.
  p.drawText(r, static_cast<int>(toQtAlignment(label.Alignment()) | Qt::AlignTop) | Qt::TextWordWrap |
                    Qt::TextShowMnemonic,
             toQString(label.Caption()));
}

// Squares and circles are the largest that fit the box, centred in it.
QRectF figureBox(const forms::Shape& shape) {
  QRectF r = pixelRect(shape);
  const auto kind = shape.Kind();
  if (kind == forms::ShapeKind::Square || kind == forms::ShapeKind::Circle ||
      kind == forms::ShapeKind::RoundedSquare) {
    const double side = std::min(r.width(), r.height());
    // For example, a 120 by 60 pixel box gives a 60-pixel square starting 30 pixels in from the
    // box's left edge.
    r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
  }
  // The border lies inside the box.
  const double half = std::max(1, shape.BorderWidth()) / 2.0;
  // A pen is centred on the path, so a width of 4 insets by 2 and keeps its outer edge on the box;
  // a width of 0 still insets half a pixel.
  return r.adjusted(half, half, -half, -half);
}

void paintShape(QPainter& p, const forms::Shape& shape) {
  const QRectF r = figureBox(shape);
  p.setPen(shape.BorderWidth() > 0 ? QPen(toQColor(shape.BorderColor()), shape.BorderWidth()) : QPen(Qt::NoPen));
  p.setBrush(shape.Filled() ? QBrush(toQColor(shape.FillColor())) : QBrush(Qt::NoBrush));
  switch (shape.Kind()) {
    case forms::ShapeKind::Oval:
    case forms::ShapeKind::Circle:
      // Smoothing is turned on only for curves and turned back off, so straight edges stay crisp.
      p.setRenderHint(QPainter::Antialiasing, true);
      p.drawEllipse(r);
      p.setRenderHint(QPainter::Antialiasing, false);
      break;
    case forms::ShapeKind::RoundedRectangle:
    case forms::ShapeKind::RoundedSquare: {
      // One sixth of the shorter side: a 60-pixel-high figure gets corners of radius 10.
      const double radius = std::min(r.width(), r.height()) / 6;
      p.drawRoundedRect(r, radius, radius);
      break;
    }
    case forms::ShapeKind::Rectangle:
    case forms::ShapeKind::Square:
      p.drawRect(r);
      break;
  }
}

void paintLine(QPainter& p, const forms::Line& line) {
  // A line of width 0 is still drawn one pixel wide.
  p.setPen(QPen(toQColor(line.BorderColor()), std::max(1, line.BorderWidth())));
  p.drawLine(toPixels(line.X1()), toPixels(line.Y1()), toPixels(line.X2()), toPixels(line.Y2()));
}

// Picture N is the resource ":/pictures/N.png"; without one the image shows nothing.
void paintImage(QPainter& p, const forms::Image& image) {
  if (image.Picture() == 0) return;
  const QString path = QStringLiteral(":/pictures/%1.png").arg(image.Picture());
  QPixmap picture;
  // The cache is keyed by resource path, so a picture is read once while the cache keeps it; a
  // failed load draws nothing and is tried again at the next paint.
  if (!QPixmapCache::find(path, &picture)) {
    if (!picture.load(path)) return;
    QPixmapCache::insert(path, picture);
  }
  const QRect r = pixelRect(image);
  p.setClipRect(r);
  if (image.Stretch()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawPixmap(r, picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  } else {
    // Unstretched, the picture keeps its own size from the box's top left, and the clip cuts off
    // whatever overhangs.
    p.drawPixmap(r.topLeft(), picture);
  }
}

}  // namespace

// A control whose Left is at or below ParkedLeft counts as parked, even when visible.
bool onScreen(const forms::Control& control) { return control.Visible() && control.Left() > forms::ParkedLeft; }

void paintControl(QPainter& painter, const forms::Control& control) {
  if (!onScreen(control)) return;
  painter.save();
  switch (control.Kind()) {
    case forms::ControlKind::Label:
      paintLabel(painter, static_cast<const forms::Label&>(control));
      break;
    case forms::ControlKind::Shape:
      paintShape(painter, static_cast<const forms::Shape&>(control));
      break;
    case forms::ControlKind::Line:
      paintLine(painter, static_cast<const forms::Line&>(control));
      break;
    case forms::ControlKind::Image:
      paintImage(painter, static_cast<const forms::Image&>(control));
      break;
    default:
      break;
  }
  painter.restore();
}

}  // namespace tarvix::qt
