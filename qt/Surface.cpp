#include "qt/Surface.h"

#include <QMouseEvent>
#include <QPainter>

#include "qt/PaintedControls.h"
#include "qt/QtConvert.h"

namespace tarvix::qt {

Surface::Surface(const forms::Control* control, InputGate& gate, QWidget* parent)
    : QWidget(parent), control_(control), gate_(gate) {}

void Surface::AddItem(forms::Control& item) {
  items_.push_back(&item);
  update();
}

void Surface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), toQColor(backColour()));
  paintDecoration(painter);
  for (const forms::Control* item : items_) paintControl(painter, *item);
}

void Surface::paintDecoration(QPainter&) {}

// The topmost label or image under the point that the operator could click.
forms::Control* Surface::clickableAt(const QPoint& pos) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    forms::Control* item = *it;
    const auto kind = item->Kind();
    if ((kind == forms::ControlKind::Label || kind == forms::ControlKind::Image) && onScreen(*item) &&
        item->Enabled() && pixelRect(*item).contains(pos)) {
      return item;
    }
  }
  return nullptr;
}

void Surface::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? clickableAt(event->position().toPoint()) : nullptr;
  QWidget::mousePressEvent(event);
}

// A click is a press and a release on the same label.
void Surface::mouseReleaseEvent(QMouseEvent* event) {
  forms::Control* pressed = std::exchange(pressed_, nullptr);
  if (event->button() == Qt::LeftButton && pressed && pressed == clickableAt(event->position().toPoint()) &&
      gate_.Open()) {
    pressed->UserClick();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

// The second press of a double click is no new click: a label toggled by a click (the simulation mark) would
// otherwise switch back at once.
void Surface::mouseDoubleClickEvent(QMouseEvent* event) {
  pressed_ = nullptr;
  event->accept();
}

}  // namespace tarvix::qt
