/*
 * Gives a grid its clipboard and undo actions and turns each change of cell texts into a step on
 * one undo stack. Paste, cut, clear, typed entries and the program's writes all build lists of
 * CellEdit, each with the text before and after, and hand them to Push, the one place that fills
 * the stack. The edits name cells by their place in the item table, so FollowMove turns a dragged
 * header section into a move of the items and reports it to places_, which the undo commands
 * share.
 */
#include "grids/GridClipboard.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMimeData>
#include <QTableWidget>
#include <algorithm>
#include <optional>

#include "grids/CellDelegate.h"
#include "grids/GridCells.h"
#include "grids/GridSelection.h"
#include "grids/SectionMoves.h"

namespace {

// The constructor sets this limit while the stack is empty, the only time QUndoStack accepts one;
// step 101 then drops the oldest.
constexpr int kUndoSteps = 100;

// Both redo keys work everywhere, whichever of them the platform calls its own.
QList<QKeySequence> RedoKeys() {
  // The first key is the action's primary shortcut, the one a menu shows.
  QList<QKeySequence> keys = {QKeySequence(Qt::CTRL | Qt::Key_Y),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
  // Where the platform's own redo key is Ctrl+Y, say, the check keeps it from being listed twice.
  for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo)) {
    if (!keys.contains(key)) keys << key;
  }
  return keys;
}

QList<QKeySequence> ClearKeys() {
  QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Delete);
  keys << QKeySequence(Qt::Key_Backspace);
  return keys;
}

// A table's model index already counts in item rows and columns, so no header lookup is needed,
// unlike for the program's addresses.
grid::ItemCell CellOf(const QModelIndex& index) { return {index.row(), index.column()}; }

// The selected cells, or the current cell when nothing is selected.
QModelIndexList TargetIndexes(const QTableWidget& grid) {
  QModelIndexList indexes = grid.selectionModel()->selectedIndexes();
  if (indexes.isEmpty() && grid.currentIndex().isValid()) indexes << grid.currentIndex();
  return indexes;
}

}  // namespace

GridClipboard::GridClipboard(QTableWidget& grid, Access access)
    : QObject(&grid),
      grid_(grid),
      undo_(this),
      places_(std::make_shared<grid::CellPlaces>(grid.rowCount(), grid.columnCount())) {
  // Both headers report here, and the header captured tells FollowMove whether a row or a column
  // moved.
  for (QHeaderView* header : {grid_.horizontalHeader(), grid_.verticalHeader()}) {
    connect(header, &QHeaderView::sectionMoved, this,
            [this, header](int, int from, int to) { FollowMove(*header, from, to); });
  }
  // Each step holds the texts it wrote and overwrote, some of them huge.
  undo_.setUndoLimit(kUndoSteps);
  grid_.setContextMenuPolicy(Qt::ActionsContextMenu);
  const bool editable = access == Access::Editable;
  if (editable) {
    // The delegate has to be on the grid before this object is made: one set later has no writer,
    // and its entries go straight into the model without an undo step.
    if (auto* delegate = qobject_cast<CellDelegate*>(grid_.itemDelegate())) {
      delegate->WriteEntriesWith([this](const QModelIndex& index, const QString& text) {
        Push(QStringLiteral("入力"), {{CellOf(index), grid::ItemText(grid_, CellOf(index)), text}});
      });
    }
    AddUndoActions();
    AddSeparator();
    connect(AddAction(QStringLiteral("切り取り(&T)"), QKeySequence::keyBindings(QKeySequence::Cut)),
            &QAction::triggered, this, &GridClipboard::Cut);
  }
  connect(AddAction(QStringLiteral("コピー(&C)"), QKeySequence::keyBindings(QKeySequence::Copy)),
          &QAction::triggered, this, &GridClipboard::Copy);
  if (editable) {
    paste_ =
        AddAction(QStringLiteral("貼り付け(&P)"), QKeySequence::keyBindings(QKeySequence::Paste));
    connect(paste_, &QAction::triggered, this, &GridClipboard::Paste);
    // Offered only with something to paste.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &GridClipboard::OfferPaste);
    OfferPaste();
    grid_.installEventFilter(this);
    connect(AddAction(QStringLiteral("削除(&D)"), ClearKeys()), &QAction::triggered, this,
            &GridClipboard::Clear);
  }
  AddSeparator();
  connect(AddAction(QStringLiteral("すべてを選択(&A)"),
                    QKeySequence::keyBindings(QKeySequence::SelectAll)),
          &QAction::triggered, &grid_, &QTableWidget::selectAll);
}

// The header goes back to the items' order, and the items move instead.
void GridClipboard::FollowMove(QHeaderView& header, int from, int to) {
  // moveSection emits sectionMoved before it returns, which calls this method again; without the
  // flag the two moves would undo each other without end. For a row dragged from 0 to 2, the
  // header moves 2 back to 0, then the items move from 0 to 2.
  if (following_move_) return;
  following_move_ = true;
  header.moveSection(to, from);
  following_move_ = false;
  grid::MoveItems(grid_, header.orientation(), from, to);
  if (header.orientation() == Qt::Vertical) {
    places_->MoveRow(from, to);
  } else {
    places_->MoveColumn(from, to);
  }
}

void GridClipboard::OfferPaste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // paste_ is set only in an editable grid, so this may run only after the constructor has made
  // the action; eventFilter checks for that itself.
  paste_->setEnabled(data != nullptr && data->hasText() && !data->text().isEmpty());
}

// The clipboard of another program may change without a word to this one:
// looked at again whenever the menu comes up.
bool GridClipboard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &grid_ && event->type() == QEvent::ContextMenu && paste_ != nullptr) OfferPaste();
  return QObject::eventFilter(watched, event);
}

void GridClipboard::AddUndoActions() {
  QAction* undo =
      AddAction(QStringLiteral("元に戻す(&U)"), QKeySequence::keyBindings(QKeySequence::Undo));
  QAction* redo = AddAction(QStringLiteral("やり直す(&R)"), RedoKeys());
  // The stack signals only changes, and it starts empty, so both actions are switched off by hand
  // first.
  undo->setEnabled(false);
  redo->setEnabled(false);
  connect(undo, &QAction::triggered, &undo_, &QUndoStack::undo);
  connect(redo, &QAction::triggered, &undo_, &QUndoStack::redo);
  connect(&undo_, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
  connect(&undo_, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
}

void GridClipboard::AddSeparator() {
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  grid_.addAction(separator);
}

QAction* GridClipboard::AddAction(const QString& text, const QList<QKeySequence>& keys) {
  auto* action = new QAction(text, this);
  action->setShortcuts(keys);
  // Only while the grid itself has the focus: an open cell editor, a child
  // of the grid, keeps these keys.
  action->setShortcutContext(Qt::WidgetShortcut);
  action->setShortcutVisibleInContextMenu(true);
  // This puts the action in the context menu as well as making its keys work, so the menu's order
  // is the order of these calls.
  grid_.addAction(action);
  return action;
}

void GridClipboard::Copy() {
  const std::optional<grid::Block> block = grid::SelectedBlock(grid_);
  if (!block) return;
  grid::CellBlock rows;
  for (int r = 0; r < block->rows; ++r) {
    QStringList cells;
    for (int c = 0; c < block->columns; ++c) {
      // Read by place on screen, so the text has the rows and columns in the order the user sees.
      cells << grid::Text(grid_, block->column + c, block->row + r);
    }
    rows << cells;
  }
  QGuiApplication::clipboard()->setText(grid::BlockToText(rows));
}

void GridClipboard::Paste() {
  // The clipboard may hold nothing, or data with no formats at all.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText()) return;
  PasteText(data->text());
}

void GridClipboard::PasteText(const QString& text) {
  const grid::CellBlock block = grid::BlockFromText(text);
  if (block.isEmpty()) return;
  // A cell copied with its line end counts too: "5\n" gives one row of one cell, so with three
  // cells selected all three become 5. "5\t6" goes in as a block from the current cell, whatever
  // is selected.
  const bool oneCell = block.size() == 1 && block[0].size() == 1;
  if (oneCell && grid_.selectionModel()->selectedIndexes().size() > 1) {
    FillSelection(block[0][0]);
  } else {
    PasteBlock(block);
  }
}

void GridClipboard::PasteBlock(const grid::CellBlock& block) {
  const grid::Block at = grid::CurrentCell(grid_);
  // With a header column and 5 columns, a paste at column 4 has room for 1 + 5 - 4 = 2 cells,
  // columns 4 and 5. What lies beyond is cut off, so ItemAt finds each cell as long as the
  // starting one is in the grid's body.
  const int roomRight = grid::FirstColumn(grid_) + grid_.columnCount() - at.column;
  const int roomBelow = grid::kFirstRow + grid_.rowCount() - at.row;
  const int rows = std::min<int>(static_cast<int>(block.size()), roomBelow);
  int columns = 0;
  std::vector<grid::CellEdit> edits;
  for (int r = 0; r < rows; ++r) {
    const int cells = std::min<int>(static_cast<int>(block[r].size()), roomRight);
    // Rows may differ in length; the selection afterwards is as wide as the widest one written.
    columns = std::max(columns, cells);
    for (int c = 0; c < cells; ++c) {
      const std::optional<grid::ItemCell> cell = grid::ItemAt(grid_, at.column + c, at.row + r);
      edits.push_back({*cell, grid::ItemText(grid_, *cell), block[r][c]});
    }
  }
  Push(QStringLiteral("貼り付け"), std::move(edits));
  grid::SelectBlock(grid_, {at.column, at.row, columns, rows});
}

void GridClipboard::FillSelection(const QString& text) {
  std::vector<grid::CellEdit> edits;
  for (const QModelIndex& index : grid_.selectionModel()->selectedIndexes()) {
    edits.push_back({CellOf(index), grid::ItemText(grid_, CellOf(index)), text});
  }
  Push(QStringLiteral("貼り付け"), std::move(edits));
}

void GridClipboard::Write(const QString& name, const std::vector<CellText>& texts) {
  std::vector<grid::CellEdit> edits;
  for (const CellText& text : texts) {
    // Addresses of header cells or beyond the grid are skipped, and the rest are still written as
    // one step.
    if (const std::optional<grid::ItemCell> cell = grid::ItemAt(grid_, text.column, text.row)) {
      edits.push_back({*cell, grid::ItemText(grid_, *cell), text.text});
    }
  }
  Push(name, std::move(edits));
}

GridClipboard& GridClipboard::Of(const QTableWidget& grid) {
  // The constructor makes the object a direct child of its grid, which is where this looks; call
  // it only for a grid that has been given one.
  return *grid.findChild<GridClipboard*>(QString(), Qt::FindDirectChildrenOnly);
}

void GridClipboard::Cut() {
  // Copied first, since the push empties the cells.
  Copy();
  Push(QStringLiteral("切り取り"), ClearingEdits());
}

void GridClipboard::Clear() { Push(QStringLiteral("削除"), ClearingEdits()); }

std::vector<grid::CellEdit> GridClipboard::ClearingEdits() const {
  std::vector<grid::CellEdit> edits;
  for (const QModelIndex& index : TargetIndexes(grid_)) {
    // A cell already empty has equal texts before and after, so Push drops it.
    edits.push_back({CellOf(index), grid::ItemText(grid_, CellOf(index)), QString()});
  }
  return edits;
}

// Cells that keep their text are left out, and an edit that changes nothing
// leaves no step to undo.
void GridClipboard::Push(const QString& name, std::vector<grid::CellEdit> edits) {
  std::erase_if(edits, [](const grid::CellEdit& edit) { return edit.before == edit.after; });
  if (edits.empty()) return;
  // QUndoStack::push runs the command's redo at once, so this line also does the writing; the
  // stack then owns the command.
  undo_.push(new grid::CellEditsCommand(grid_, places_, name, std::move(edits)));
}
