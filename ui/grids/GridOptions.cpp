#include "grids/GridOptions.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>

#include "grids/CellDelegate.h"

namespace {

// The fixed row is as high as every other row, the fixed column as wide as
// the default column.
constexpr int kHeaderRowHeight = 16;
constexpr int kHeaderColumnWidth = 64;

QHeaderView::ResizeMode SizingMode(bool sizing) {
  return sizing ? QHeaderView::Interactive : QHeaderView::Fixed;
}

QString HeaderName(const QString& word, int section, int sections) {
  return sections == 1 ? word : word + u' ' + QString::number(section + 1);
}

}  // namespace

void ApplyGridOptions(QTableWidget& grid, GridOptions options) {
  // Without labels of their own, the headers would show section numbers; a
  // screen reader still hears which equation or variable a header stands for.
  grid.setHorizontalHeaderLabels(QStringList(grid.columnCount(), QString()));
  grid.setVerticalHeaderLabels(QStringList(grid.rowCount(), QString()));
  for (int c = 0; c < grid.columnCount(); ++c) {
    grid.horizontalHeaderItem(c)->setData(Qt::AccessibleTextRole,
                                          HeaderName(options.columns, c, grid.columnCount()));
  }
  for (int r = 0; r < grid.rowCount(); ++r) {
    grid.verticalHeaderItem(r)->setData(Qt::AccessibleTextRole,
                                        HeaderName(options.rows, r, grid.rowCount()));
  }

  QHeaderView& columns = *grid.horizontalHeader();
  QHeaderView& rows = *grid.verticalHeader();
  columns.setFixedHeight(kHeaderRowHeight);
  rows.setFixedWidth(kHeaderColumnWidth);
  // The style's minimum would otherwise keep sections above the 16 pixels of
  // a row.
  rows.setMinimumSectionSize(1);
  rows.setDefaultSectionSize(kHeaderRowHeight);
  columns.setMinimumSectionSize(1);

  columns.setSectionResizeMode(SizingMode(options.column_sizing));
  rows.setSectionResizeMode(SizingMode(options.row_sizing));
  columns.setSectionsMovable(options.column_moving);
  rows.setSectionsMovable(options.row_moving);
  grid.setItemDelegate(new CellDelegate(&grid));

  if (options.editing) return;
  grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Cells the program writes are made from the prototype: they can be
  // selected and copied but never opened for editing.
  auto* prototype = new QTableWidgetItem;
  prototype->setFlags(prototype->flags() & ~Qt::ItemIsEditable);
  grid.setItemPrototype(prototype);
}
