#pragma once

#include "platform/forms/Frame.h"
#include "qt/MirrorWidget.h"
#include "qt/Surface.h"

namespace tarvix::qt {

// A frame: a container surface with an etched border and its caption in the top edge.
class FrameWidget : public Surface, public MirrorWidget {
 public:
  FrameWidget(forms::Frame& frame, InputGate& gate, QWidget* parent);

  QWidget& Widget() override { return *this; }
  void SyncContent(forms::Property what) override;

 protected:
  void paintDecoration(QPainter& painter) override;

 private:
  forms::Frame& frame_;
};

}  // namespace tarvix::qt
