#include "qt/TabStripWidget.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

#include "qt/QtConvert.h"

namespace tarvix::qt {

TabStripWidget::TabStripWidget(forms::TabStrip& strip, InputGate& gate, QWidget* parent)
    : Surface(&strip, gate, parent), strip_(strip), bar_(new QTabBar(this)) {
  setFocusPolicy(Qt::NoFocus);
  bar_->setExpanding(true);
  bar_->setDrawBase(false);
  QObject::connect(bar_, &QTabBar::currentChanged, bar_, [this](int tab) { tabChosen(tab); });
}

// The operator chose a tab. The model decides; the bar then shows the model's tab, which differs when the strip
// could not be reached or a handler selected another one.
void TabStripWidget::tabChosen(int tab) {
  if (!gate().Open()) return;
  strip_.UserSelectTab(tab);
  if (gate().Open()) SyncContent(forms::Property::Value);
}

void TabStripWidget::SyncContent(forms::Property) {
  InputGate::Shut shut(gate());
  while (bar_->count() < strip_.Tabs()) bar_->addTab(QString());
  while (bar_->count() > strip_.Tabs()) bar_->removeTab(bar_->count() - 1);
  for (int i = 0; i < strip_.Tabs(); ++i) bar_->setTabText(i, toQString(strip_.TabCaption(i)));
  bar_->setFont(font());
  bar_->setCurrentIndex(strip_.Tab());
  bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
  update();
}

void TabStripWidget::resizeEvent(QResizeEvent* event) {
  Surface::resizeEvent(event);
  bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
}

void TabStripWidget::paintDecoration(QPainter& painter) {
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.rect = rect().adjusted(0, bar_->sizeHint().height() - 1, 0, 0);
  frame.shape = QTabBar::RoundedNorth;
  frame.tabBarSize = bar_->size();
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

}  // namespace tarvix::qt
