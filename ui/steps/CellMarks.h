#pragma once

// What marks a cell of a shown step's matrix, for every reader of it alike
// (the view's table, the LaTeX copy, the HTML page, the printout): the
// pivot and member equations, the pivot itself and del's divisor, the entry
// the step changed or failed at, and the exact side's residues and rounded
// zeros. Rows and columns count from 0 here, the constant column last.

#include <QColor>
#include <QString>
#include <optional>
#include <utility>

#include "exact/worker.h"
#include "steps/ShownStep.h"

enum class RowMark { kNone, kPivot, kMember };
RowMark RowMarkOf(const ShownStep& step, int row);

// The pivot itself, and the coefficient del divides it by (at the step that
// finds del, before the pair changes it).
enum class CellMark { kPlain, kPivot, kDivisor };
CellMark CellMarkOf(const ShownStep& step, int row, int column);

// The cell the step changed, if any; for a failed step, the cell that
// failed, or the zero it divided by.
std::optional<std::pair<int, int>> ChangedCellOf(const ShownStep& step);

// The one shade a cell shows, the strongest mark first.
enum class Shade {
  kNone,
  kChanged,
  kFailed,
  kRoundedZero,
  kResidue,
  kDivisor,
  kPivotElement,
  kPivotRow,
  kMemberRow
};
// `exact` where the exact side's marks are to show.
Shade ShadeOf(const ShownStep& step, const exact::ExactResults* exact, int row, int column);

QColor ShadeColour(Shade shade);
// The legend's words for the shade ("ピボット"); empty for kNone.
QString ShadeWords(Shade shade);
