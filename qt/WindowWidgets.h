#pragma once

#include <QApplication>
#include <QPointF>
#include <QWidget>
#include <QWindow>

namespace tarvix::qt {

// The top-level widget a window of the window system shows, or nullptr.
inline QWidget* topLevelOf(const QWindow& window) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() == &window) return top;
  }
  return nullptr;
}

// The widget of this window that Qt hands a press at this point to: the topmost child there, or the window itself.
inline QWidget* widgetUnder(const QWindow& window, const QPointF& pos) {
  QWidget* top = topLevelOf(window);
  if (!top) return nullptr;
  QWidget* child = top->childAt(pos.toPoint());
  return child ? child : top;
}

}  // namespace tarvix::qt
