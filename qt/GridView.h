#pragma once

#include <QScrollBar>
#include <QWidget>
#include <optional>

#include "platform/forms/FlexGrid.h"
#include "qt/InputGate.h"
#include "qt/MirrorWidget.h"

namespace tarvix::qt {

struct GridCell {
  int row = 0;
  int col = 0;
};

// A painted table for a FlexGrid: row 0 and column 0 are fixed headers, the data rows scroll from TopRow.
// Widths and heights come from the grid in twips; a click on a cell goes to the grid as the operator's click.
class GridView : public QWidget, public MirrorWidget {
 public:
  GridView(forms::FlexGrid& grid, InputGate& gate, QWidget* parent);

  QWidget& Widget() override { return *this; }
  const forms::Control& Mirrored() const override { return grid_; }
  void SyncContent(forms::Property what) override;

  // The cell under a point of the widget, if any; and where a cell is drawn (empty when scrolled out of view).
  std::optional<GridCell> CellAt(const QPoint& pos) const;
  QRect CellRect(int row, int col) const;
  // The first data row shown: TopRow, but never so far down that the view would end before the grid does.
  int ShownTopRow() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QRect cellArea() const;  // inside the border, left of the scroll bar
  int lastTopRow() const;  // the top row that shows the last row at the bottom
  int columnLeft(int col) const;  // left edge of a column, from the left of the cell area
  void layoutScrollBar();
  void scrollTo(int topRow);

  forms::FlexGrid& grid_;
  InputGate& gate_;
  QScrollBar* bar_;
  bool pressed_ = false;  // the left button went down here and has not come up
};

}  // namespace tarvix::qt
