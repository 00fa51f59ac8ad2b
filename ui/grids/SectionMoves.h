#pragma once

// A row or column the user drags by its header takes its cells along in the
// grid's items, not only on screen: the headers stay in the items' order, so
// that whatever reads the grid by item (a screen reader, the selection, the
// clipboard, the calculation) finds each cell where it stands.

#include <Qt>

class QTableWidget;

namespace grid {

// Moves the items of row or column `from` (by `orientation`: Qt::Vertical
// for a row) to `to`, those between shifting by one, with their sizes, the
// selection and the current cell.
void MoveItems(QTableWidget& grid, Qt::Orientation orientation, int from, int to);

}  // namespace grid
