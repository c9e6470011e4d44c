#pragma once

#include <QWidget>

#include "platform/forms/Control.h"
#include "platform/forms/ControlObserver.h"

namespace tarvix::qt {

// A widget that stands for one windowed control. The binder copies geometry, visibility, enabled state, colours
// and font; the widget copies what only its kind has (captions, values, cells) in SyncContent.
class MirrorWidget {
 public:
  virtual ~MirrorWidget() = default;
  virtual QWidget& Widget() = 0;
  virtual const forms::Control& Mirrored() const = 0;
  virtual void SyncContent(forms::Property what) = 0;
};

}  // namespace tarvix::qt
