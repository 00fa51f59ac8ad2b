/*
 * Moves one row or column of items by lifting the whole affected stretch out of the grid and
 * setting each line down at its new index. Moved is the one rule for new indices, applied alike to
 * items, sizes, selection and current cell, which keeps them together.
 */
#include "grids/SectionMoves.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <algorithm>
#include <vector>

namespace grid {

namespace {

// Moving 1 to 3 sends 1 to 3, 2 to 1 and 3 to 2; moving 3 to 1 sends 3 to 1, 1 to 2 and 2 to 3.
// Indices outside the stretch stay.
int Moved(int index, int from, int to) {
  if (index == from) return to;
  if (from < to && index > from && index <= to) return index - 1;
  if (to < from && index >= to && index < from) return index + 1;
  return index;
}

}  // namespace

void MoveItems(QTableWidget& grid, Qt::Orientation orientation, int from, int to) {
  if (from == to) return;
  const bool rows = orientation == Qt::Vertical;
  QHeaderView& header = rows ? *grid.verticalHeader() : *grid.horizontalHeader();
  const int first = std::min(from, to);
  const int last = std::max(from, to);
  const int across = rows ? grid.columnCount() : grid.rowCount();
  const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
  const QModelIndex current = grid.currentIndex();

  std::vector<std::vector<QTableWidgetItem*>> items;
  std::vector<int> sizes;
  // The whole stretch is taken out before any item is set, because setItem deletes an item it
  // finds in the cell. The taken items belong to this function until they are set again.
  for (int i = first; i <= last; ++i) {
    sizes.push_back(header.sectionSize(i));
    std::vector<QTableWidgetItem*>& line = items.emplace_back();
    for (int k = 0; k < across; ++k)
      line.push_back(rows ? grid.takeItem(i, k) : grid.takeItem(k, i));
  }
  for (int i = first; i <= last; ++i) {
    const int at = Moved(i, from, to);
    header.resizeSection(at, sizes[static_cast<std::size_t>(i - first)]);
    const std::vector<QTableWidgetItem*>& line = items[static_cast<std::size_t>(i - first)];
    for (int k = 0; k < across; ++k) {
      QTableWidgetItem* item = line[static_cast<std::size_t>(k)];
      // The target of an empty cell lies in the emptied stretch too, so there is nothing to clear.
      if (item == nullptr) continue;
      if (rows) {
        grid.setItem(at, k, item);
      } else {
        grid.setItem(k, at, item);
      }
    }
  }

  const QAbstractItemModel& model = *grid.model();
  const auto moved = [&](const QModelIndex& index) {
    return rows ? model.index(Moved(index.row(), from, to), index.column())
                : model.index(index.row(), Moved(index.column(), from, to));
  };
  QItemSelection selection;
  for (const QModelIndex& index : selected) selection.select(moved(index), moved(index));
  // Through the view, which also starts a keyboard selection from there.
  if (current.isValid()) grid.setCurrentIndex(moved(current));
  // Comes last, since setting the current cell changes the selection by itself.
  grid.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

}  // namespace grid
