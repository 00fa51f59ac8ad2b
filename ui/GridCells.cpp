/*
 * Turns a program address into the table item standing there and reads or writes its text. Both
 * functions go through Locate, which takes off the header offsets, checks the range and maps
 * screen positions to the model's indexes.
 */
#include "ui/GridCells.h"

#include <optional>

#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace grid {

namespace {

struct ModelCell {
  int row;
  int column;
};

std::optional<ModelCell> Locate(const QTableWidget& grid, int column, int row) {
  // With the header column shown, address (1, 1) is visual cell (0, 0); with it hidden, (0, 1) is.
  // isHidden also answers rightly before the window is shown, when isVisible would be false.
  const int headerColumns = grid.verticalHeader()->isHidden() ? 0 : 1;
  const int visualColumn = column - headerColumns;
  const int visualRow = row - 1;
  if (visualColumn < 0 || visualColumn >= grid.columnCount()) return std::nullopt;
  if (visualRow < 0 || visualRow >= grid.rowCount()) return std::nullopt;
  return ModelCell{grid.verticalHeader()->logicalIndex(visualRow),
                   grid.horizontalHeader()->logicalIndex(visualColumn)};
}

}  // namespace

QString Text(const QTableWidget& grid, int column, int row) {
  const std::optional<ModelCell> cell = Locate(grid, column, row);
  if (!cell) return {};
  const QTableWidgetItem* item = grid.item(cell->row, cell->column);
  return item ? item->text() : QString();
}

void SetText(QTableWidget& grid, int column, int row, const QString& text) {
  const std::optional<ModelCell> cell = Locate(grid, column, row);
  if (!cell) return;
  if (QTableWidgetItem* item = grid.item(cell->row, cell->column)) {
    item->setText(text);
    return;
  }
  // A cell without an item gets one here, and setItem hands its ownership to the grid.
  const QTableWidgetItem* prototype = grid.itemPrototype();
  QTableWidgetItem* item = prototype ? prototype->clone() : new QTableWidgetItem;
  item->setText(text);
  grid.setItem(cell->row, cell->column, item);
}

}  // namespace grid
