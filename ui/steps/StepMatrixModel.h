#pragma once

// The augmented matrix of a shown step as a table: a row per equation, a
// column per variable, the constant terms last, as the grids lay it out.
// The pivot and member equations are marked in their row headers and
// shaded, the pivot and del's divisor as cells; the entry the step changed
// is highlighted, and the exact side's residues and rounded zeros marked.

#include <QAbstractTableModel>
#include <memory>

#include "steps/CalculationRecord.h"
#include "steps/NumberFormat.h"
#include "steps/ShownStep.h"

class StepMatrixModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit StepMatrixModel(QObject* parent = nullptr);

  // The model shows `step`, which must outlive it or the next Show.
  void Show(const ShownStep* step, NumberFormat format);

  // The calculation the step is of, whose exact results are read as far as
  // they have come: a tooltip on every cell, the residues of exact zeros
  // marked, and with `in_matrix` the exact value under each 64-bit one.
  void SetExact(SharedRecord record, bool in_matrix, bool fractions);

  // The cell the step changed (0-based model row and column), if any; for a
  // failed step, the cell that failed, or the zero it divided by.
  std::optional<std::pair<int, int>> ChangedCell() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const ShownStep* step_ = nullptr;
  NumberFormat format_ = NumberFormat::kText;
  int count_ = 0;
  SharedRecord record_;
  bool exact_in_matrix_ = false;
  bool exact_fractions_ = false;
};
