/*
 * Carries the count and both grids into a files::SystemText and back, a row's constant as cell 0
 * and its coefficients from cell 1 on. Reading trims empty ends, so that forms with equal texts
 * give equal results, and an open editor's text can be laid over such a reading. Writing goes
 * through the coefficient grid's undo stack as one macro.
 */
#include "files/FormText.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QUndoCommand>
#include <utility>
#include <vector>

#include "entry/LineEntry.h"
#include "grids/GridCells.h"
#include "grids/GridClipboard.h"
#include "solver/controls.h"

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class CountCommand final : public QUndoCommand {
 public:
  // The old text is read here, so the command must be built before the entry changes; pushing it
  // then runs redo, which writes the new one.
  CountCommand(LineEntry& entry, QString after, QUndoCommand* parent)
      : QUndoCommand(parent), entry_(entry), before_(entry.Text()), after_(std::move(after)) {}

  void redo() override { entry_.SetText(after_); }
  void undo() override { entry_.SetText(before_); }

 private:
  LineEntry& entry_;
  const QString before_;
  const QString after_;
};

// The constant grid's cells are written by a command on the coefficient
// grid's stack: one undo restores the count and both grids.
class ConstantsCommand final : public QUndoCommand {
 public:
  ConstantsCommand(QTableWidget& grid, std::vector<QString> after, QUndoCommand* parent)
      : QUndoCommand(parent), grid_(grid), after_(std::move(after)) {
    for (int row = 1; row <= solver::kGridRows; ++row) before_.push_back(grid::Text(grid, 0, row));
  }

  void redo() override { Write(after_); }
  void undo() override { Write(before_); }

 private:
  void Write(const std::vector<QString>& texts) {
    for (int row = 1; row <= solver::kGridRows; ++row) {
      grid::SetText(grid_, 0, row, texts[static_cast<std::size_t>(row - 1)]);
    }
  }

  QTableWidget& grid_;
  std::vector<QString> before_;
  const std::vector<QString> after_;
};

// A file leaves out the empty cells at a row's end and the empty rows at
// the end.
template <class Items>
void DropEmptyEnds(Items& items) {
  while (!items.empty() && items.back().empty()) items.pop_back();
}

}  // namespace

files::SystemText ReadForm(const FormFields& form) {
  files::SystemText text;
  text.count = form.count.Text().toStdString();
  for (int row = 1; row <= solver::kGridRows; ++row) {
    std::vector<std::string>& cells = text.rows.emplace_back();
    cells.push_back(grid::Text(form.constants, 0, row).toStdString());
    for (int column = 1; column <= solver::kGridColumns; ++column) {
      cells.push_back(grid::Text(form.coefficients, column, row).toStdString());
    }
    // Constant 5 and coefficient 2 leave {"5", "2"}. An empty row becomes an empty vector and
    // keeps its place, so that later rows keep their numbers; only those at the end go below.
    DropEmptyEnds(cells);
  }
  DropEmptyEnds(text.rows);
  return text;
}

OpenEditor OpenCellEditor(const FormFields& form) {
  for (QTableWidget* grid : {&form.constants, &form.coefficients}) {
    // Only the grid's current cell is looked at for an editor.
    if (auto* editor = qobject_cast<LineEntry*>(grid->indexWidget(grid->currentIndex()))) {
      return {editor, grid};
    }
  }
  return {};
}

files::SystemText ReadFormAsTyped(const FormFields& form) {
  files::SystemText text = ReadForm(form);
  const OpenEditor open = OpenCellEditor(form);
  if (open.editor == nullptr) return text;
  const QModelIndex cell = open.grid->currentIndex();
  // The program's place of the cell: where it stands on screen.
  const auto column = static_cast<std::size_t>(
      open.grid->horizontalHeader()->visualIndex(cell.column()) + grid::FirstColumn(*open.grid));
  const auto row = static_cast<std::size_t>(open.grid->verticalHeader()->visualIndex(cell.row()) +
                                            grid::kFirstRow);
  // The reading has lost its empty ends, so the edited cell may lie past them: in an empty form,
  // row 5 and column 3 give five rows, the last with four cells.
  if (text.rows.size() < row) text.rows.resize(row);
  std::vector<std::string>& cells = text.rows[row - 1];
  if (cells.size() <= column) cells.resize(column + 1);
  cells[column] = open.editor->Text().toStdString();
  // An editor that was emptied can leave empty ends again, which would make equal texts compare as
  // different.
  DropEmptyEnds(cells);
  DropEmptyEnds(text.rows);
  return text;
}

void WriteForm(const FormFields& form, const files::SystemText& text, const QString& name) {
  QUndoStack& undo = GridClipboard::Of(form.coefficients).UndoStack();
  undo.beginMacro(name);
  auto* others = new QUndoCommand(name);
  // Owned by `others`, which redoes its children in the order they were made and undoes them
  // backwards.
  new CountCommand(form.count, FromUtf8(text.count), others);
  std::vector<QString> constants;
  // Every row of the grid is written, not just the file's, so that no old text stays below the
  // file's end.
  for (int row = 1; row <= solver::kGridRows; ++row) constants.push_back(FromUtf8(text.Cell(0, row)));
  new ConstantsCommand(form.constants, std::move(constants), others);
  undo.push(others);
  std::vector<GridClipboard::CellText> cells;
  for (int row = 1; row <= solver::kGridRows; ++row) {
    for (int column = 1; column <= solver::kGridColumns; ++column) {
      cells.push_back({column, row, FromUtf8(text.Cell(column, row))});
    }
  }
  GridClipboard::Of(form.coefficients).Write(name, cells);
  undo.endMacro();
  GridClipboard::Of(form.constants).UndoStack().clear();
}
