/*
 * Paints a FlexGrid as a table inside a one-pixel border, with a vertical scroll bar that shows
 * only when the data rows do not fit. Every call works the layout out again from the grid.
 * cellArea, lastTopRow and columnLeft feed CellRect, and both painting and CellAt use CellRect, so
 * what is drawn and what is hit agree. Bar moves, wheel turns and left clicks reach the grid only
 * while the gate is open. SyncContent shuts the gate while it sets the bar, so the bar's
 * valueChanged is not taken as input.
 */
#include "qt/GridView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "qt/QtConvert.h"
#include "qt/UserFocus.h"

namespace tarvix::qt {

namespace {

constexpr int Border = 1;
constexpr int TextMargin = 2;
constexpr int WheelRows = 3;
constexpr forms::Colour DataGridLines = 0xC0C0C0;

}  // namespace

GridView::GridView(forms::FlexGrid& grid, InputGate& gate, QWidget* parent)
    : QWidget(parent), grid_(grid), gate_(gate), bar_(new QScrollBar(Qt::Vertical, this)) {
  setFocusPolicy(Qt::StrongFocus);
  bar_->setFocusPolicy(Qt::NoFocus);
  bar_->hide();
  QObject::connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
    if (gate_.Open()) scrollTo(value);
  });
}

QRect GridView::cellArea() const {
  QRect area = rect().adjusted(Border, Border, -Border, -Border);
  if (bar_->isVisibleTo(this)) area.setRight(bar_->geometry().left() - 1);
  return area;
}

int GridView::lastTopRow() const {
  const int rows = grid_.Rows();
  // The room starts as the height inside the border less header row 0. The loop walks up from the
  // last row while the next row still fits. Example: 10 rows of 15 px and a height of 92 give room
  // 75; rows 9 down to 5 fit, so the result is 5.
  int room = rect().height() - 2 * Border - toPixels(grid_.RowHeight(0));
  int top = rows;
  while (top > 1 && room >= toPixels(grid_.RowHeight(top - 1))) {
    room -= toPixels(grid_.RowHeight(top - 1));
    --top;
  }
  // The result stays 1 when every row fits, and also when the grid has no data rows.
  return std::clamp(top, 1, std::max(1, rows - 1));
}

int GridView::ShownTopRow() const { return std::min(grid_.TopRow(), lastTopRow()); }

QRect GridView::CellRect(int row, int col) const {
  if (row < 0 || row >= grid_.Rows() || col < 0 || col >= grid_.Cols()) return {};
  const int top = ShownTopRow();
  // Data rows above the shown top are scrolled out. Header row 0 always sits at the top of the
  // area.
  if (row >= 1 && row < top) return {};
  const QRect area = cellArea();
  const int x = area.left() + columnLeft(col);
  int y = area.top();
  if (row >= 1) {
    y += toPixels(grid_.RowHeight(0));
    for (int r = top; r < row; ++r) y += toPixels(grid_.RowHeight(r));
  }
  const QRect cell(x, y, area.left() + columnLeft(col + 1) - x, toPixels(grid_.RowHeight(row)));
  // A cell that lies wholly below the area comes back empty. A cell that is partly visible is
  // returned whole, and painting clips it.
  return cell.intersects(area) ? cell : QRect();
}

// The columns keep their widths unless the scroll bar takes room they need: then they share what is left, so that
// the bar never hides the end of the last column (the trial grids leave less room than the bar's width).
int GridView::columnLeft(int col) const {
  int left = 0;
  int total = 0;
  for (int c = 0; c < grid_.Cols(); ++c) {
    if (c == col) left = total;
    total += toPixels(grid_.ColWidth(c));
  }
  if (col >= grid_.Cols()) left = total;
  const int room = cellArea().width();
  if (!bar_->isVisibleTo(this) || total <= room) return left;
  // Example: two 100 px columns and 150 px of room give column 1 a left edge of 100*150/200 = 75.
  // The product is taken in long long.
  return static_cast<int>(static_cast<long long>(left) * room / total);
}

std::optional<GridCell> GridView::CellAt(const QPoint& pos) const {
  if (!cellArea().contains(pos)) return std::nullopt;
  for (int row = 0; row < grid_.Rows(); ++row) {
    for (int col = 0; col < grid_.Cols(); ++col) {
      if (CellRect(row, col).contains(pos)) return GridCell{row, col};
    }
  }
  return std::nullopt;
}

void GridView::layoutScrollBar() {
  const int width = bar_->sizeHint().width();
  bar_->setGeometry(rect().right() - Border - width + 1, Border, width, rect().height() - 2 * Border);
}

void GridView::SyncContent(forms::Property) {
  InputGate::Shut shut(gate_);
  const int last = lastTopRow();
  // With 10 rows and a last top row of 5, the bar spans 1 to 5 and a page is 5 rows, the data rows
  // seen at the bottom.
  bar_->setVisible(last > 1);
  bar_->setRange(1, last);
  bar_->setPageStep(std::max(1, grid_.Rows() - last));
  // A TopRow beyond the last top row shows as the last top row.
  bar_->setValue(ShownTopRow());
  layoutScrollBar();
  update();
}

void GridView::scrollTo(int topRow) { grid_.setTopRow(std::clamp(topRow, 1, lastTopRow())); }

void GridView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), toQColor(AppWorkspace));
  const QRect area = cellArea();
  p.setClipRect(area);
  p.setFont(font());
  for (int row = 0; row < grid_.Rows(); ++row) {
    for (int col = 0; col < grid_.Cols(); ++col) {
      const QRect cell = CellRect(row, col);
      if (cell.isEmpty()) continue;
      // Header cells use button colours, and data cells use the grid's colours. Each cell draws
      // only its right and bottom lines, so its neighbours supply its left and top lines.
      const bool fixed = row == 0 || col == 0;
      p.fillRect(cell, toQColor(fixed ? forms::colours::ButtonFace : grid_.CellBackColor(row, col)));
      p.setPen(toQColor(fixed ? ButtonShadow : DataGridLines));
      p.drawLine(cell.topRight(), cell.bottomRight());
      p.drawLine(cell.bottomLeft(), cell.bottomRight());
      p.setPen(toQColor(fixed ? forms::colours::ButtonText : grid_.ForeColor()));
      p.drawText(cell.adjusted(TextMargin, 0, -TextMargin, 0),
                 static_cast<int>(toQtAlignment(grid_.ColAlignment(col)) | Qt::AlignVCenter),
                 toQString(grid_.TextMatrix(row, col)));
    }
  }
  if (hasFocus()) {
    const QRect selected = CellRect(grid_.Row(), grid_.Col());
    if (!selected.isEmpty()) {
      p.setPen(QPen(toQColor(forms::colours::WindowText), 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(selected.adjusted(1, 1, -2, -2));
    }
  }
  // The outer border is drawn unclipped, after the cells and the scroll bar area.
  p.setClipping(false);
  p.setPen(toQColor(ButtonShadow));
  p.setBrush(Qt::NoBrush);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void GridView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

// A click is a press and a release here: the release of a press that went elsewhere (a double click whose second
// press was kept from this grid) chooses nothing.
void GridView::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // The exchange clears pressed_ on every release, even one that then returns early.
  if (!std::exchange(pressed_, false) || event->button() != Qt::LeftButton || !gate_.Open()) return;
  if (auto cell = CellAt(event->position().toPoint())) grid_.UserClickCell(cell->row, cell->col);
}

// A double click chooses a row once, as a single click does: its second press is no new press.
void GridView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void GridView::wheelEvent(QWheelEvent* event) {
  // One notch is 120 units. A smaller delta gives zero steps and is dropped rather than added up.
  // Turning the wheel away from the operator raises the view 3 rows per notch.
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0 || !gate_.Open() || !grid_.Enabled()) return;
  scrollTo(ShownTopRow() - steps * WheelRows);
}

void GridView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bar's visibility and range depend on the height, so a resize syncs them again.
  SyncContent(forms::Property::Geometry);
}

void GridView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  passUserFocus(*event, *this, grid_, gate_);
  // Repaints so the dotted focus rectangle appears, or disappears on focus out.
  update();
}

void GridView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace tarvix::qt
