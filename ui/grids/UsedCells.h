#pragma once

// Shows in the grids which cells a calculation reads, following the count
// as it is typed: the calculation reads the constant terms of equations 1..N
// and the coefficients of variables 1..N in them, by where the cells stand
// on screen, and nothing else. Cells beyond are drawn as not in use (on the
// window's background, their text greyed, still editable), and the header
// cells of the equations and variables in use show their numbers in bold.
// A count that does not read as a number, or one of 0 or less, reads no cell.
// What is read does not change; only how the grids look.

#include <QObject>

class LineEntry;
class QModelIndex;
class QTableWidget;

class UsedCells : public QObject {
  Q_OBJECT

 public:
  // Follows `count`; owned by it. `constants` is the one-column grid of the
  // constant terms, `coefficients` the grid with a header column.
  UsedCells(LineEntry& count, QTableWidget& constants, QTableWidget& coefficients);

  // The number of equations (and variables) the count asks for, 0 when it
  // reads none.
  int Count() const { return count_; }

 private:
  void Follow();
  void ShowHeaders(QTableWidget& grid) const;
  bool InUse(const QTableWidget& grid, const QModelIndex& index) const;

  LineEntry& entry_;
  QTableWidget& constants_;
  QTableWidget& coefficients_;
  int count_ = -1;
};
