#include "grids/GridEditCommands.h"

#include <QTableWidget>
#include <utility>

namespace grid {

CellEditsCommand::CellEditsCommand(QTableWidget& grid, const QString& name,
                                   std::vector<CellEdit> edits)
    : QUndoCommand(name), grid_(grid), edits_(std::move(edits)) {}

void CellEditsCommand::redo() { Write(&CellEdit::after); }

void CellEditsCommand::undo() { Write(&CellEdit::before); }

void CellEditsCommand::Write(QString CellEdit::*text) {
  for (const CellEdit& edit : edits_) SetItemText(grid_, edit.cell, edit.*text);
}

}  // namespace grid
