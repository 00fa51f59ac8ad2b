/*
 * Maps the program's (column, row) addresses to item cells and reads or writes their texts. Text
 * and SetText go through ItemAt, which takes off the header offset, checks the range and asks the
 * headers which section stands at that place. ItemText and SetItemText then work on the item table
 * directly.
 */
#include "grids/GridCells.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace grid {

int FirstColumn(const QTableWidget& grid) { return grid.verticalHeader()->isHidden() ? 0 : 1; }

std::optional<ItemCell> ItemAt(const QTableWidget& grid, int column, int row) {
  // With a header column shown, (3, 2) is visual column 2 and visual row 1.
  const int visualColumn = column - FirstColumn(grid);
  const int visualRow = row - kFirstRow;
  if (visualColumn < 0 || visualColumn >= grid.columnCount()) return std::nullopt;
  if (visualRow < 0 || visualRow >= grid.rowCount()) return std::nullopt;
  return ItemCell{grid.verticalHeader()->logicalIndex(visualRow),
                  grid.horizontalHeader()->logicalIndex(visualColumn)};
}

QString ItemText(const QTableWidget& grid, ItemCell cell) {
  const QTableWidgetItem* item = grid.item(cell.row, cell.column);
  return item ? item->text() : QString();
}

void SetItemText(QTableWidget& grid, ItemCell cell, const QString& text) {
  if (QTableWidgetItem* item = grid.item(cell.row, cell.column)) {
    item->setText(text);
    return;
  }
  // A cell without an item gets one at its first write, and the table owns it from setItem on.
  const QTableWidgetItem* prototype = grid.itemPrototype();
  QTableWidgetItem* item = prototype ? prototype->clone() : new QTableWidgetItem;
  item->setText(text);
  grid.setItem(cell.row, cell.column, item);
}

QString Text(const QTableWidget& grid, int column, int row) {
  const std::optional<ItemCell> cell = ItemAt(grid, column, row);
  return cell ? ItemText(grid, *cell) : QString();
}

void SetText(QTableWidget& grid, int column, int row, const QString& text) {
  if (const std::optional<ItemCell> cell = ItemAt(grid, column, row)) {
    SetItemText(grid, *cell, text);
  }
}

}  // namespace grid
