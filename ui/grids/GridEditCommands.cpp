/*
 * Replays a set of cell texts for undo and redo on a grid whose rows and columns may have moved in
 * between. A command turns its cells into first places once, when it is built, and back into
 * present places at each undo or redo, through a CellPlaces it shares but does not change. Whoever
 * moves a row or column must therefore record the move there before the next command is built or
 * replayed.
 */
#include "grids/GridEditCommands.h"

#include <QTableWidget>
#include <algorithm>
#include <numeric>
#include <utility>

namespace grid {

CellPlaces::CellPlaces(int rows, int columns)
    : first_row_at_(static_cast<std::size_t>(rows)),
      row_now_of_(static_cast<std::size_t>(rows)),
      first_column_at_(static_cast<std::size_t>(columns)),
      column_now_of_(static_cast<std::size_t>(columns)) {
  for (auto* places : {&first_row_at_, &row_now_of_, &first_column_at_, &column_now_of_}) {
    std::iota(places->begin(), places->end(), 0);
  }
}

ItemCell CellPlaces::Now(ItemCell first) const {
  return {row_now_of_.at(static_cast<std::size_t>(first.row)),
          column_now_of_.at(static_cast<std::size_t>(first.column))};
}

ItemCell CellPlaces::First(ItemCell now) const {
  return {first_row_at_.at(static_cast<std::size_t>(now.row)),
          first_column_at_.at(static_cast<std::size_t>(now.column))};
}

void CellPlaces::MoveRow(int from, int to) { Move(first_row_at_, row_now_of_, from, to); }

void CellPlaces::MoveColumn(int from, int to) { Move(first_column_at_, column_now_of_, from, to); }

// Keeps the two lists inverse to each other. With four rows, moving 0 to 2 turns firstAt from
// 0,1,2,3 into 1,2,0,3, and nowOf becomes 2,0,1,3.
void CellPlaces::Move(std::vector<int>& firstAt, std::vector<int>& nowOf, int from, int to) {
  const int moved = firstAt.at(static_cast<std::size_t>(from));
  firstAt.erase(firstAt.begin() + from);
  // `to` is the place in the finished order, counted with the moved entry already taken out.
  firstAt.insert(firstAt.begin() + to, moved);
  for (std::size_t now = 0; now < firstAt.size(); ++now) {
    nowOf[static_cast<std::size_t>(firstAt[now])] = static_cast<int>(now);
  }
}

CellEditsCommand::CellEditsCommand(QTableWidget& grid, std::shared_ptr<const CellPlaces> places,
                                   const QString& name, std::vector<CellEdit> edits)
    : QUndoCommand(name), grid_(grid), places_(std::move(places)), edits_(std::move(edits)) {
  for (CellEdit& edit : edits_) edit.cell = places_->First(edit.cell);
}

void CellEditsCommand::redo() { Write(&CellEdit::after); }

void CellEditsCommand::undo() { Write(&CellEdit::before); }

void CellEditsCommand::Write(QString CellEdit::*text) {
  for (const CellEdit& edit : edits_) SetItemText(grid_, places_->Now(edit.cell), edit.*text);
}

}  // namespace grid
