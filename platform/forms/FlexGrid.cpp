/*
 * Keeps the grid as a vector of rows of cells, with a height per row and a width and alignment per
 * column; every resizing call keeps these sized to Rows and Cols. Row 0 and column 0 hold header
 * texts. The selection row_/col_ and topRow_ are pulled back into range when the grid shrinks.
 * Each change notifies Property::Cells, while reads and writes outside the grid return defaults or
 * do nothing.
 */
#include "platform/forms/FlexGrid.h"

#include <algorithm>

namespace tarvix::forms {

namespace {

// Always returns at least one part: "a||b" gives "a", "", "b", and an empty text gives one empty
// part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

FlexGrid::FlexGrid(Form& owner, std::string name, int index, Control* container)
    : Control(owner, ControlKind::FlexGrid, std::move(name), index, container) {
  setBackColor(colours::WindowBackground);
  setForeColor(colours::WindowText);
  colWidths_.assign(static_cast<std::size_t>(cols_), DefaultColWidth);
  colAlignments_.assign(static_cast<std::size_t>(cols_), forms::Alignment::Left);
  // A new grid has two rows, the header and one data row, and cols_ columns.
  cells_.assign(2, newRow());
  rowHeights_.assign(2, DefaultRowHeight);
}

std::vector<FlexGrid::Cell> FlexGrid::newRow() const { return std::vector<Cell>(static_cast<std::size_t>(cols_)); }

bool FlexGrid::validCell(int row, int col) const { return row >= 0 && row < Rows() && col >= 0 && col < cols_; }

void FlexGrid::setRows(int rows) {
  rows = std::max(1, rows);
  cells_.resize(static_cast<std::size_t>(rows), newRow());
  rowHeights_.resize(static_cast<std::size_t>(rows), DefaultRowHeight);
  // The selection follows a shrink: setRows(1) moves row_ to the header row 0.
  row_ = std::min(row_, rows - 1);
  // topRow_ stays between 1 and the last row, and is 1 when only the header row is left.
  topRow_ = std::clamp(topRow_, 1, std::max(1, rows - 1));
  notify(Property::Cells);
}

void FlexGrid::setCols(int cols) {
  cols_ = std::max(1, cols);
  for (auto& r : cells_) r.resize(static_cast<std::size_t>(cols_));
  colWidths_.resize(static_cast<std::size_t>(cols_), DefaultColWidth);
  colAlignments_.resize(static_cast<std::size_t>(cols_), forms::Alignment::Left);
  col_ = std::min(col_, cols_ - 1);
  notify(Property::Cells);
}

void FlexGrid::setFormatString(std::string_view format) {
  const std::size_t semicolon = format.find(';');
  const std::string_view columns = format.substr(0, semicolon);
  const auto headers = split(columns, '|');
  // The column count is set first so that the alignment and header loops below have one slot per
  // header text.
  setCols(static_cast<int>(headers.size()));
  for (std::size_t c = 0; c < headers.size(); ++c) {
    std::string_view h = headers[c];
    forms::Alignment a = forms::Alignment::Left;
    // A leading "<", ">" or "^" picks left, right or centre alignment and is removed from the
    // text; "^Name|>Value" gives "Name" centred and "Value" right-aligned.
    if (!h.empty() && (h.front() == '^' || h.front() == '<' || h.front() == '>')) {
      a = h.front() == '^' ? forms::Alignment::Center
                           : (h.front() == '>' ? forms::Alignment::Right : forms::Alignment::Left);
      h.remove_prefix(1);
    }
    colAlignments_[c] = a;
    cells_[0][c].text = std::string(h);
  }
  if (semicolon != std::string_view::npos) {
    const auto rowHeaders = split(format.substr(semicolon + 1), '|');
    // Row headers can add rows but never remove them, and the first one goes into row 0, column 0,
    // replacing that column's header text.
    if (static_cast<int>(rowHeaders.size()) > Rows()) setRows(static_cast<int>(rowHeaders.size()));
    for (std::size_t r = 0; r < rowHeaders.size(); ++r) cells_[r][0].text = std::string(rowHeaders[r]);
  }
  notify(Property::Cells);
}

Twips FlexGrid::ColWidth(int col) const {
  return col >= 0 && col < cols_ ? colWidths_[static_cast<std::size_t>(col)] : 0;
}

void FlexGrid::setColWidth(int col, Twips width) {
  if (col < 0 || col >= cols_) return;
  colWidths_[static_cast<std::size_t>(col)] = width;
  notify(Property::Cells);
}

Twips FlexGrid::RowHeight(int row) const {
  return row >= 0 && row < Rows() ? rowHeights_[static_cast<std::size_t>(row)] : 0;
}

void FlexGrid::setRowHeight(int row, Twips height) {
  if (row < 0 || row >= Rows()) return;
  rowHeights_[static_cast<std::size_t>(row)] = height;
  notify(Property::Cells);
}

forms::Alignment FlexGrid::ColAlignment(int col) const {
  return col >= 0 && col < cols_ ? colAlignments_[static_cast<std::size_t>(col)] : forms::Alignment::Left;
}

void FlexGrid::setRow(int row) {
  if (row < 0 || row >= Rows()) return;
  row_ = row;
  notify(Property::Cells);
}

void FlexGrid::setCol(int col) {
  if (col < 0 || col >= cols_) return;
  col_ = col;
  notify(Property::Cells);
}

std::string FlexGrid::Text() const { return TextMatrix(row_, col_); }

void FlexGrid::setText(std::string text) { setTextMatrix(row_, col_, std::move(text)); }

void FlexGrid::setCellBackColor(Colour c) {
  if (!validCell(row_, col_)) return;
  Cell& cell = cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(col_)];
  cell.back = c;
  // The flag, not the colour value, marks a coloured cell, so a cell set to black (0) keeps black
  // instead of falling back to BackColor.
  cell.coloured = true;
  notify(Property::Cells);
}

std::string FlexGrid::TextMatrix(int row, int col) const {
  return validCell(row, col) ? cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].text : std::string();
}

void FlexGrid::setTextMatrix(int row, int col, std::string text) {
  if (!validCell(row, col)) return;
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].text = std::move(text);
  notify(Property::Cells);
}

Colour FlexGrid::CellBackColor(int row, int col) const {
  if (!validCell(row, col)) return BackColor();
  const Cell& cell = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  return cell.coloured ? cell.back : BackColor();
}

void FlexGrid::AddItem(std::string_view text, int index) {
  // An index below 1 or past the last row appends, so the header row stays first; with 3 rows,
  // AddItem("a\tb", 0) adds row 3. Fields beyond Cols are dropped, and missing ones stay empty.
  if (index < 1 || index > Rows()) index = Rows();
  std::vector<Cell> row = newRow();
  const auto fields = split(text, '\t');
  for (std::size_t c = 0; c < fields.size() && c < row.size(); ++c) row[c].text = std::string(fields[c]);
  cells_.insert(cells_.begin() + index, std::move(row));
  rowHeights_.insert(rowHeights_.begin() + index, DefaultRowHeight);
  notify(Property::Cells);
}

void FlexGrid::setTopRow(int row) {
  topRow_ = std::clamp(row, 1, std::max(1, Rows() - 1));
  notify(Property::Cells);
}

bool FlexGrid::UserClickCell(int row, int col) {
  if (!ReachableByUser() || !validCell(row, col)) return false;
  SetFocus();
  mouseRow_ = row;
  // A data-row click selects that row and forces the column to at least 1: row 2, column 0 selects
  // Row 2, Col 1.
  if (row >= 1) {
    row_ = row;
    col_ = std::max(col, 1);
    notify(Property::Cells);
  }
  // Click is raised after the selection changes, so its handler reads the new Row and Col.
  raiseClick();
  return true;
}

}  // namespace tarvix::forms
