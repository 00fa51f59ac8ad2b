#pragma once

// One paste, cut or clear of a grid as one step of its undo history. The
// cells are held by item, so that an undo after the user dragged rows or
// columns restores the texts that moved with them.

#include <QString>
#include <QUndoCommand>
#include <vector>

#include "grids/GridCells.h"

class QTableWidget;

namespace grid {

struct CellEdit {
  ItemCell cell;
  QString before;
  QString after;
};

class CellEditsCommand final : public QUndoCommand {
 public:
  CellEditsCommand(QTableWidget& grid, const QString& name, std::vector<CellEdit> edits);

  void redo() override;
  void undo() override;

 private:
  void Write(QString CellEdit::*text);

  QTableWidget& grid_;
  std::vector<CellEdit> edits_;
};

}  // namespace grid
