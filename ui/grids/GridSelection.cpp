/*
 * Translates between a rectangle as it stands on screen and the grid's selection, which Qt keeps
 * by item index. Reading maps the selected items to visual positions and takes the rectangle
 * around them. Selecting maps visual positions back to items, which after a drag may fall apart
 * into several ranges. Both ways shift by the grid's first body column and row to get from header
 * positions to cell addresses.
 */
#include "grids/GridSelection.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "grids/GridCells.h"

namespace grid {

namespace {

// An inclusive range of positions, empty while first is -1. Taking 4 and then 2 gives 2..4.
struct Span {
  int first = -1;
  int last = -1;

  void Take(int visual) {
    first = first < 0 ? visual : std::min(first, visual);
    last = std::max(last, visual);
  }
};

// Runs of consecutive item indices among the sections that stand at visual
// positions first..last; a selection range covers one run in each direction.
std::vector<Span> ItemRuns(const QHeaderView& header, int first, int last) {
  std::vector<int> items;
  for (int visual = first; visual <= last; ++visual) items.push_back(header.logicalIndex(visual));
  // The items come in screen order, and runs can only be found in ascending order: sections 2, 5,
  // 1 side by side give the runs 1..2 and 5..5.
  std::sort(items.begin(), items.end());
  std::vector<Span> runs;
  for (const int item : items) {
    if (runs.empty() || runs.back().last + 1 != item) runs.push_back({item, item});
    runs.back().last = item;
  }
  return runs;
}

Block ToBlock(const QTableWidget& grid, Span columns, Span rows) {
  return {FirstColumn(grid) + columns.first, kFirstRow + rows.first,
          columns.last - columns.first + 1, rows.last - rows.first + 1};
}

}  // namespace

std::optional<Block> SelectedBlock(const QTableWidget& grid) {
  const QHeaderView& columnHeader = *grid.horizontalHeader();
  const QHeaderView& rowHeader = *grid.verticalHeader();
  Span columns;
  Span rows;
  for (const QItemSelectionRange& range : grid.selectionModel()->selection()) {
    for (int r = range.top(); r <= range.bottom(); ++r) rows.Take(rowHeader.visualIndex(r));
    for (int c = range.left(); c <= range.right(); ++c) columns.Take(columnHeader.visualIndex(c));
  }
  if (rows.first >= 0 && columns.first >= 0) return ToBlock(grid, columns, rows);
  if (!grid.currentIndex().isValid()) return std::nullopt;
  return CurrentCell(grid);
}

Block CurrentCell(const QTableWidget& grid) {
  const QModelIndex current = grid.currentIndex();
  if (!current.isValid()) return {FirstColumn(grid), kFirstRow, 1, 1};
  const int column = grid.horizontalHeader()->visualIndex(current.column());
  const int row = grid.verticalHeader()->visualIndex(current.row());
  return ToBlock(grid, {column, column}, {row, row});
}

void SelectBlock(QTableWidget& grid, Block block) {
  const int left = block.column - FirstColumn(grid);
  const int top = block.row - kFirstRow;
  const std::vector<Span> columnRuns =
      ItemRuns(*grid.horizontalHeader(), left, left + block.columns - 1);
  // A block of no rows or no columns yields no runs, so the selection below stays empty and the
  // old one is just cleared.
  const std::vector<Span> rowRuns = ItemRuns(*grid.verticalHeader(), top, top + block.rows - 1);
  const QAbstractItemModel& model = *grid.model();
  QItemSelection selection;
  for (const Span rows : rowRuns) {
    for (const Span columns : columnRuns) {
      // Each row run is paired with each column run: two row runs and three column runs make six
      // ranges.
      selection.append(QItemSelectionRange(model.index(rows.first, columns.first),
                                           model.index(rows.last, columns.last)));
    }
  }
  grid.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

}  // namespace grid
