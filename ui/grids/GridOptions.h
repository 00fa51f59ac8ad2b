#pragma once

class QTableWidget;

// What the user may do with a grid. The header row and (where shown) the
// header column stand for the grid's fixed cells: they hold no text and are
// where rows and columns are resized and dragged.
struct GridOptions {
  bool editing = false;
  bool column_sizing = false;
  bool row_sizing = false;
  bool column_moving = false;
  bool row_moving = false;
};

void ApplyGridOptions(QTableWidget& grid, GridOptions options);
