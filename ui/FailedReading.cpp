#include "FailedReading.h"

#include <QTableWidget>

#include "grids/GridCells.h"
#include "runtime/conversions.h"
#include "runtime/extended.h"
#include "runtime/failures.h"

namespace {

void ShowCell(QTableWidget& grid, CellRead cell) {
  const grid::ItemCell item = *grid::ItemAt(grid, cell.column, cell.row);
  const QModelIndex index = grid.model()->index(item.row, item.column);
  grid.setCurrentIndex(index);
  grid.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  grid.scrollTo(index);
}

// The calculation reads a cell and converts it at once, so the last cell
// read is the one that failed, unless its text reads as a number: then the
// failure lies past the grid's last row, which reads as empty without a cell
// (a count above the grid's rows).
bool ReadsAsNumber(const QString& text) {
  try {
    runtime::StoreDouble(runtime::StrToFloat(text.toStdString()));
  } catch (const runtime::Failure&) {
    return false;
  }
  return true;
}

}  // namespace

QTableWidget* ShowFailedCell(std::optional<CellRead> last, QTableWidget& constants,
                             QTableWidget& coefficients) {
  if (!last) return nullptr;
  QTableWidget& grid = last->grid == CellRead::Grid::kConstants ? constants : coefficients;
  if (!grid::ItemAt(grid, last->column, last->row)) return nullptr;
  if (ReadsAsNumber(grid::Text(grid, last->column, last->row))) return nullptr;
  ShowCell(grid, *last);
  return &grid;
}
