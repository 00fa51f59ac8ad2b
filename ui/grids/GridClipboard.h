#pragma once

// What a grid does with blocks of cells: copy them to the system clipboard,
// paste, cut and clear them, and undo and redo every change of a cell's
// text, each paste, cut, clear, typed entry or write of the program as one
// step. The keys act only while the grid itself has the focus, so that
// an open cell editor keeps every one of them for its own text; the grid's
// context menu offers the same actions with their keys.

#include <QList>
#include <QObject>
#include <QString>
#include <QUndoStack>
#include <memory>
#include <vector>

#include "grids/CellBlockText.h"
#include "grids/GridEditCommands.h"

class QAction;
class QHeaderView;
class QKeySequence;
class QTableWidget;

class GridClipboard : public QObject {
  Q_OBJECT

 public:
  // A read-only grid (the answers) only copies and selects.
  enum class Access { ReadOnly, Editable };

  // The grid owns what it is given.
  GridClipboard(QTableWidget& grid, Access access);

  void Copy();
  void Paste();
  void Cut();
  void Clear();

  // Writes texts into the cells at the program's (column, row) addresses,
  // as one step.
  struct CellText {
    int column;
    int row;
    QString text;
  };
  void Write(const QString& name, const std::vector<CellText>& texts);

  QUndoStack& UndoStack() { return undo_; }

  // The one a grid owns.
  static GridClipboard& Of(const QTableWidget& grid);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* AddAction(const QString& text, const QList<QKeySequence>& keys);
  void AddUndoActions();
  void AddSeparator();
  void PasteText(const QString& text);
  void PasteBlock(const grid::CellBlock& block);
  void FillSelection(const QString& text);
  void Push(const QString& name, std::vector<grid::CellEdit> edits);
  std::vector<grid::CellEdit> ClearingEdits() const;

  void OfferPaste();
  void FollowMove(QHeaderView& header, int from, int to);

  QTableWidget& grid_;
  QUndoStack undo_;
  QAction* paste_ = nullptr;
  std::shared_ptr<grid::CellPlaces> places_;
  bool following_move_ = false;
};
