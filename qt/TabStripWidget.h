#pragma once

#include <QTabBar>

#include "platform/forms/TabStrip.h"
#include "qt/MirrorWidget.h"
#include "qt/Surface.h"

namespace tarvix::qt {

// A strip of tabs over one shared surface: the contained controls stand on the surface whatever tab is selected.
class TabStripWidget : public Surface, public MirrorWidget {
 public:
  TabStripWidget(forms::TabStrip& strip, InputGate& gate, QWidget* parent);

  QWidget& Widget() override { return *this; }
  const forms::Control& Mirrored() const override { return strip_; }
  void SyncContent(forms::Property what) override;
  QTabBar& Bar() { return *bar_; }

 protected:
  void paintDecoration(QPainter& painter) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void tabChosen(int tab);

  forms::TabStrip& strip_;
  QTabBar* bar_;
};

}  // namespace tarvix::qt
