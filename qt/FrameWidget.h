#pragma once

#include "platform/forms/Frame.h"
#include "qt/MirrorWidget.h"
#include "qt/Surface.h"

namespace tarvix::qt {

// A frame: a container surface with an etched border and its caption in the top edge. The border is drawn above
// the frame's contents, so that a control reaching into it does not cut a gap in the line.
class FrameWidget : public Surface, public MirrorWidget {
 public:
  FrameWidget(forms::Frame& frame, InputGate& gate, QWidget* parent);

  QWidget& Widget() override { return *this; }
  const forms::Control& Mirrored() const override { return frame_; }
  void SyncContent(forms::Property what) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  class Outline;
  void paintOutline(QPainter& painter);

  forms::Frame& frame_;
  QWidget* outline_ = nullptr;  // topmost child; mouse clicks pass through it
};

}  // namespace tarvix::qt
