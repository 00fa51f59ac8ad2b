#pragma once

// Calculations for the handout tests, made without the form: a system given
// by its cells' texts is read and solved by the calculation's own code, and
// its steps recorded as the window records them.

#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "log/LogPane.h"
#include "solver/controls.h"
#include "solver/equations.h"
#include "solver/steps.h"
#include "steps/CalculationRecord.h"

namespace handout_test {

// cell(column, row): column 0 is the constant term, 1..n the coefficients.
using CellTexts = std::function<std::string(int column, int row)>;

class SystemInput final : public solver::Controls {
 public:
  SystemInput(int n, CellTexts cell) : n_(n), cell_(std::move(cell)) {}
  std::string CountText() override { return std::to_string(n_); }
  std::string ConstantCell(int row) override { return row <= n_ ? cell_(0, row) : std::string(); }
  std::string CoefficientCell(int column, int row) override {
    return row <= n_ && column <= n_ ? cell_(column, row) : std::string();
  }
  bool AppendLogLine(std::string_view) override { return true; }
  void SetAnswerCell(int, std::string_view) override {}

 private:
  int n_;
  CellTexts cell_;
};

// Rows as "constant;coefficient 1;coefficient 2;...".
inline CellTexts Rows(const QStringList& rows) {
  return
      [rows](int column, int row) { return rows[row - 1].split(u';').value(column).toStdString(); };
}

// A dominant diagonal and no zero on the way: solves for every N up to 99.
inline CellTexts Dominant(int n) {
  return [n](int column, int row) {
    if (column == 0) return std::to_string(row);
    if (column == row) return std::to_string(2 * n);
    return "1." + std::to_string((column * 7 + row * 3) % 9 + 1);
  };
}

// The calculation of `cell`'s system of `n` variables, recorded.
inline SharedRecord Calculated(int n, const CellTexts& cell) {
  static LogPane log;
  auto record = std::make_shared<CalculationRecord>(log);
  solver::EquationStore store;
  SystemInput input(n, cell);
  try {
    solver::Calculate(store, input, record->Checkpoints());
  } catch (const std::exception&) {
    // The record keeps the failure; the window's error box is not needed.
  }
  return record;
}

}  // namespace handout_test
