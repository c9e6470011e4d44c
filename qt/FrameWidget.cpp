/*
 * Draws a frame control as a container surface whose etched border and caption come from a child
 * Outline widget laid over the whole frame. The outline is resized with the frame and raised
 * whenever another child is added, so controls placed in the frame sit beneath it. It ignores the
 * mouse, so clicks still reach those controls. SyncContent repaints both the frame and its
 * outline.
 */
#include "qt/FrameWidget.h"

#include <QChildEvent>
#include <QPainter>

#include "qt/QtConvert.h"

namespace tarvix::qt {

class FrameWidget::Outline : public QWidget {
 public:
  explicit Outline(FrameWidget& frame) : QWidget(&frame), frame_(frame) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    frame_.paintOutline(painter);
  }

 private:
  FrameWidget& frame_;
};

FrameWidget::FrameWidget(forms::Frame& frame, InputGate& gate, QWidget* parent)
    : Surface(&frame, gate, parent), frame_(frame) {
  setFocusPolicy(Qt::NoFocus);
  outline_ = new Outline(*this);
}

void FrameWidget::SyncContent(forms::Property) {
  update();
  outline_->update();
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
  Surface::resizeEvent(event);
  outline_->setGeometry(rect());
}

// Every control the binder puts into the frame is stacked beneath the outline.
void FrameWidget::childEvent(QChildEvent* event) {
  Surface::childEvent(event);
  // The null check covers a child added before outline_ is assigned, such as the Outline itself
  // while it is being made.
  if (outline_ && event->added() && event->child() != outline_) outline_->raise();
}

void FrameWidget::paintOutline(QPainter& painter) {
  if (!frame_.Border()) return;
  const QFont font = toQFont(frame_.Font());
  const QFontMetrics metrics(font);
  const QString caption = toQString(frame_.Caption());
  // With a caption, the box starts half a text line down, so the caption's middle lies on the top
  // edge. The right and bottom insets of 2 leave room for the light line drawn one pixel to the
  // right of and below the shadow line.
  const int top = caption.isEmpty() ? 0 : metrics.height() / 2;
  const QRect box = rect().adjusted(0, top, -2, -2);
  // Etched: a shadow line with a light line one pixel below and right of it.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(toQColor(ButtonHighlight));
  painter.drawRect(box.translated(1, 1));
  painter.setPen(toQColor(ButtonShadow));
  painter.drawRect(box);
  if (caption.isEmpty()) return;
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
  QRect text = metrics.boundingRect(QRect(8, 0, width() - 16, metrics.height() * 4), flags, caption);
  // The caption's rectangle starts 8 pixels in and is widened by 2 on each side. It is then filled
  // with the back colour, which breaks the border lines behind the text.
  text.adjust(-2, 0, 2, 0);
  painter.fillRect(text, toQColor(frame_.BackColor()));
  painter.setFont(font);
  painter.setPen(frame_.Enabled() ? toQColor(frame_.ForeColor()) : toQColor(GreyText));
  painter.drawText(text, static_cast<int>(Qt::AlignHCenter | Qt::AlignTop) | Qt::TextShowMnemonic, caption);
}

}  // namespace tarvix::qt
