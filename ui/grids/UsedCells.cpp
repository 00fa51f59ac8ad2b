/*
 * Shows on two grids which cells a typed count reaches. A change of the text leads to Follow,
 * which stores the number, renumbers the headers and repaints the cells; the callback given to the
 * cell delegates answers from the same stored number. Cells and headers are both judged by their
 * place on screen, so a dragged section makes the headers be shown anew.
 */
#include "grids/UsedCells.h"

#include <QFont>
#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <algorithm>
#include <string>

#include "entry/LineEntry.h"
#include "grids/CellDelegate.h"
#include "grids/GridCells.h"
#include "runtime/conversions.h"
#include "runtime/failures.h"

namespace {

// The count as the calculation reads it; a count past the grids reads as
// many cells as the grids have.
int CountOf(const QString& text) {
  try {
    // A negative number becomes 0 here, the same as a text whose conversion fails.
    return std::max(0, runtime::StrToInt(text.toStdString()));
  } catch (const runtime::Failure&) {
    return 0;
  }
}

// With a count of 2 and four sections, the first two on screen get a bold 1 and 2 and the others
// lose their number. Going on to 3 writes only the third header cell, since items already right
// are skipped.
void ShowNumbers(QTableWidget& grid, Qt::Orientation orientation, int count) {
  const bool rows = orientation == Qt::Vertical;
  const QHeaderView& header = rows ? *grid.verticalHeader() : *grid.horizontalHeader();
  const int sections = rows ? grid.rowCount() : grid.columnCount();
  for (int visual = 0; visual < sections; ++visual) {
    const int logical = header.logicalIndex(visual);
    QTableWidgetItem* item =
        rows ? grid.verticalHeaderItem(logical) : grid.horizontalHeaderItem(logical);
    if (item == nullptr) continue;
    const bool used = visual < count;
    const QString number = used ? QString::number(visual + 1) : QString();
    if (item->text() != number) item->setText(number);
    if (item->font().bold() != used) {
      QFont font = item->font();
      font.setBold(used);
      item->setFont(font);
    }
  }
}

}  // namespace

UsedCells::UsedCells(LineEntry& count, QTableWidget& constants, QTableWidget& coefficients)
    : QObject(&count), entry_(count), constants_(constants), coefficients_(coefficients) {
  for (QTableWidget* grid : {&constants_, &coefficients_}) {
    // A grid with another kind of delegate still gets its header numbers, but no marks on its
    // cells.
    if (auto* delegate = qobject_cast<CellDelegate*>(grid->itemDelegate())) {
      delegate->MarkCellsInUse(
          [this, grid](const QModelIndex& index) { return InUse(*grid, index); });
    }
    // A dragged row or column takes its number along until the headers are
    // shown again in order.
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
      // Queued, so that the headers are renumbered from the event loop, after the code now
      // handling the move has finished.
      connect(header, &QHeaderView::sectionMoved, this,
              [this, grid] { ShowHeaders(*grid); }, Qt::QueuedConnection);
    }
  }
  connect(&count, &QLineEdit::textChanged, this, &UsedCells::Follow);
  // count_ starts at -1, which CountOf cannot return, so this first call always gets past the test
  // for an unchanged count.
  Follow();
}

void UsedCells::Follow() {
  const int count = CountOf(entry_.Text());
  if (count == count_) return;
  count_ = count;
  for (QTableWidget* grid : {&constants_, &coefficients_}) {
    ShowHeaders(*grid);
    grid->viewport()->update();
  }
}

void UsedCells::ShowHeaders(QTableWidget& grid) const {
  // The constant terms' grid has only its column header, and that one
  // column is always the one read.
  if (grid.verticalHeader()->isHidden()) return;
  ShowNumbers(grid, Qt::Vertical, count_);
  ShowNumbers(grid, Qt::Horizontal, count_);
}

bool UsedCells::InUse(const QTableWidget& grid, const QModelIndex& index) const {
  const int column = grid.horizontalHeader()->visualIndex(index.column()) + grid::FirstColumn(grid);
  const int row = grid.verticalHeader()->visualIndex(index.row()) + grid::kFirstRow;
  // A first column of 0 means a grid without a header column, where only the row decides. With a
  // count of 2, address (0, 2) is in use there; in the other grid (2, 2) is and (3, 2) is not.
  const bool columnUsed = grid::FirstColumn(grid) == 0 || column <= count_;
  return row <= count_ && columnUsed;
}
