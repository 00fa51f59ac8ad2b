#pragma once

// Cell texts of a grid as the program addresses them: (column, row) from 0,
// where row 0 is the header row and, in a grid that shows a header column,
// column 0 is that column. A cell is found by where it stands on screen, so
// after the user drags a row or column elsewhere, the cell now standing at
// (column, row) is the one meant. Header cells and cells beyond the grid read
// as empty and are never written.

#include <QString>
#include <optional>

class QTableWidget;

namespace grid {

QString Text(const QTableWidget& grid, int column, int row);
void SetText(QTableWidget& grid, int column, int row, const QString& text);

// The program's address of the top-left body cell: (1, 1) in a grid with a
// header column, (0, 1) in one without.
int FirstColumn(const QTableWidget& grid);
constexpr int kFirstRow = 1;

// A cell of the grid's items by its row and column in the item table (a
// dragged row or column moves its items there too, see SectionMoves.h).
struct ItemCell {
  int row;
  int column;
};

std::optional<ItemCell> ItemAt(const QTableWidget& grid, int column, int row);
QString ItemText(const QTableWidget& grid, ItemCell cell);
void SetItemText(QTableWidget& grid, ItemCell cell, const QString& text);

}  // namespace grid
