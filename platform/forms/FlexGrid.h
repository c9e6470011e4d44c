#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/Control.h"

namespace tarvix::forms {

// A table with one fixed header row and one fixed header column. Only the operations the pages use.
// Reads and writes outside the present rows and columns are ignored (reads give "").
class FlexGrid : public Control {
 public:
  static constexpr Twips DefaultRowHeight = 240;
  static constexpr Twips DefaultColWidth = 960;

  FlexGrid(Form& owner, std::string name, int index, Control* container);

  int Rows() const { return static_cast<int>(cells_.size()); }
  void setRows(int rows);  // at least 1: writing 1 removes every data row
  int Cols() const { return cols_; }
  void setCols(int cols);  // at least 1

  // Header texts separated by "|", a leading "^" centres the column; text after ";" gives the row headers.
  // Sets the header row and the column count in one step.
  void setFormatString(std::string_view format);

  Twips ColWidth(int col) const;
  void setColWidth(int col, Twips width);
  Twips RowHeight(int row) const;
  void setRowHeight(int row, Twips height);
  forms::Alignment ColAlignment(int col) const;

  int Row() const { return row_; }
  void setRow(int row);
  int Col() const { return col_; }
  void setCol(int col);
  // The selected cell.
  std::string Text() const;
  void setText(std::string text);
  void setCellBackColor(Colour c);

  std::string TextMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, std::string text);
  Colour CellBackColor(int row, int col) const;  // the grid's BackColor unless the cell was coloured

  // Appends (or inserts before row `index`) one data row; cells are separated by TAB.
  void AddItem(std::string_view text, int index);

  int TopRow() const { return topRow_; }
  void setTopRow(int row);

  bool CanTakeFocus() const override { return true; }

  // An operator's click on a cell: a data cell becomes the selection; a click on the fixed row 0 leaves Row as it
  // was. Click is raised either way. Returns false when the grid could not be reached.
  bool UserClickCell(int row, int col);
  // The row of the operator's last click, 0 for the fixed row.
  int MouseRow() const { return mouseRow_; }

 private:
  struct Cell {
    std::string text;
    Colour back = 0;
    bool coloured = false;
  };
  bool validCell(int row, int col) const;
  std::vector<Cell> newRow() const;

  std::vector<std::vector<Cell>> cells_;
  int cols_ = 2;
  std::vector<Twips> colWidths_;
  std::vector<Twips> rowHeights_;
  std::vector<forms::Alignment> colAlignments_;
  int row_ = 1;
  int col_ = 1;
  int topRow_ = 1;
  int mouseRow_ = 0;
};

}  // namespace tarvix::forms
