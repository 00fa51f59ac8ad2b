#pragma once

#include <QString>

class QTableWidget;

// What the user may do with a grid. The header row and (where shown) the
// header column stand for the grid's fixed cells: they hold no text and are
// where rows and columns are resized and dragged.
struct GridOptions {
  // What a screen reader calls the header cells: the word, then the number
  // of the row or column where there is more than one ("方程式 2").
  QString rows;
  QString columns;
  bool editing = false;
  bool column_sizing = false;
  bool row_sizing = false;
  bool column_moving = false;
  bool row_moving = false;
};

void ApplyGridOptions(QTableWidget& grid, GridOptions options);
