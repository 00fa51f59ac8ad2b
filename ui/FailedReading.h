#pragma once

// Where a calculation that failed while reading went wrong, shown in the
// grids: the error box quotes the text that is not a number, and the cell
// that holds it is selected and scrolled into view, so that the user need
// not search 9,801 cells for it.

#include <optional>

#include "solver/steps.h"

class QTableWidget;

// Hears whether the calculation failed while reading the count and cells.
class ReadingWatch final : public solver::StepSink {
 public:
  void Failed(const solver::FailureStep& step) override {
    failed_ = step.place.kind == solver::StepKind::kReading;
  }
  bool Failed() const { return failed_; }

 private:
  bool failed_ = false;
};

// A cell the calculation read, in the program's (column, row) address of its
// grid.
struct CellRead {
  enum class Grid { kConstants, kCoefficients } grid;
  int column;
  int row;
};

// After a failure while reading, whose last cell read was `last`: selects
// the cell that failed alone, makes it the current cell and scrolls it into
// view, and returns its grid. Nothing is selected for a cell beyond the
// grids, or for the count.
QTableWidget* ShowFailedCell(std::optional<CellRead> last, QTableWidget& constants,
                             QTableWidget& coefficients);
