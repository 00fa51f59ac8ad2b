#pragma once

// Cell texts of a grid as the program addresses them: (column, row) from 0,
// where row 0 is the header row and, in a grid that shows a header column,
// column 0 is that column. A cell is found by where it stands on screen, so
// after the user drags a row or column elsewhere, the cell now standing at
// (column, row) is the one meant. Header cells and cells beyond the grid read
// as empty and are never written.

#include <QString>

class QTableWidget;

namespace grid {

QString Text(const QTableWidget& grid, int column, int row);
void SetText(QTableWidget& grid, int column, int row, const QString& text);

}  // namespace grid
