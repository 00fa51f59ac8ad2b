#pragma once

// One change of a grid's cells as one step of its undo history. The cells
// are held where they stood when the grid was made (CellPlaces), so that an
// undo after the user dragged rows or columns restores the texts that moved
// with them.

#include <QString>
#include <QUndoCommand>
#include <memory>
#include <vector>

#include "grids/GridCells.h"

class QTableWidget;

namespace grid {

struct CellEdit {
  ItemCell cell;
  QString before;
  QString after;
};

// Where the items of a grid now stand, after the user dragged rows and
// columns, each known by where it stood at first.
class CellPlaces {
 public:
  CellPlaces(int rows, int columns);

  ItemCell Now(ItemCell first) const;
  ItemCell First(ItemCell now) const;
  void MoveRow(int from, int to);
  void MoveColumn(int from, int to);

 private:
  static void Move(std::vector<int>& firstAt, std::vector<int>& nowOf, int from, int to);

  std::vector<int> first_row_at_;
  std::vector<int> row_now_of_;
  std::vector<int> first_column_at_;
  std::vector<int> column_now_of_;
};

class CellEditsCommand final : public QUndoCommand {
 public:
  // The edits' cells are where the items stand now.
  CellEditsCommand(QTableWidget& grid, std::shared_ptr<const CellPlaces> places,
                   const QString& name, std::vector<CellEdit> edits);

  void redo() override;
  void undo() override;

 private:
  void Write(QString CellEdit::*text);

  QTableWidget& grid_;
  std::shared_ptr<const CellPlaces> places_;
  std::vector<CellEdit> edits_;
};

}  // namespace grid
