/*
 * Decides how one cell of a shown step is marked, and gives the colour and the words for that
 * mark. ShadeOf brings the other tests together: it asks them in a fixed order and the first that
 * applies wins, so a cell has exactly one shade. ShadeColour and ShadeWords then translate the
 * shade. Rows and columns passed in count from 0 while the step's place counts from 1, hence the
 * ones added and subtracted throughout.
 */
#include "steps/CellMarks.h"

#include "steps/ExactTexts.h"
#include "steps/StepColours.h"

RowMark RowMarkOf(const ShownStep& step, int row) {
  const solver::StepPlace& place = step.place;
  const int equation = row + 1;
  if (place.kind == solver::StepKind::kAnswer) {
    return equation == place.row ? RowMark::kMember : RowMark::kNone;
  }
  // With no pivot equation, member is not looked at either.
  if (place.i == 0) return RowMark::kNone;
  if (equation == place.i) return RowMark::kPivot;
  if (equation == place.member) return RowMark::kMember;
  return RowMark::kNone;
}

CellMark CellMarkOf(const ShownStep& step, int row, int column) {
  const solver::StepPlace& place = step.place;
  const bool in_pair = place.kind == solver::StepKind::kPair ||
                       place.kind == solver::StepKind::kUpdate ||
                       place.kind == solver::StepKind::kConstant;
  // Marks lie in the pivot's column alone: with i = 2 and member = 4, that is column 1, the pivot
  // in row 1 and the divisor in row 3.
  if (!in_pair || column != place.i - 1) return CellMark::kPlain;
  if (row == place.i - 1) return CellMark::kPivot;
  // The divisor holds its value only until the pair's first update.
  if (row == place.member - 1 && place.kind == solver::StepKind::kPair) return CellMark::kDivisor;
  return CellMark::kPlain;
}

std::optional<std::pair<int, int>> ChangedCellOf(const ShownStep& step) {
  const solver::StepPlace& place = step.place;
  const int n = step.Count();
  // A failed division points at its zero divisor.
  const bool zero = step.failure && step.failure->kind != solver::FailureKind::kOverflow &&
                    step.failure->kind != solver::FailureKind::kConversion;
  switch (place.kind) {
    case solver::StepKind::kPair:
      // A pair changes no cell by itself; failed, it points at the divisor's cell, which ShadeOf
      // then shows as failed instead.
      if (step.failure) return std::pair{place.member - 1, place.i - 1};
      return std::nullopt;
    case solver::StepKind::kUpdate:
      return std::pair{place.member - 1, place.k - 1};
    case solver::StepKind::kConstant:
      return std::pair{place.member - 1, n};
    case solver::StepKind::kAnswer:
      // Column n follows the coefficients, 0 to n - 1. For row 3 of n = 4 this gives (2, 4), or
      // the diagonal (2, 2) on a zero divisor.
      return std::pair{place.row - 1, zero ? place.row - 1 : n};
    default:
      return std::nullopt;
  }
}

Shade ShadeOf(const ShownStep& step, const exact::ExactResults* exact, int row, int column) {
  // An empty optional equals no pair, so a step without a changed cell goes on to the tests below.
  if (ChangedCellOf(step) == std::pair{row, column}) {
    return step.failure ? Shade::kFailed : Shade::kChanged;
  }
  // Without exact results both rounding tests are skipped; they take the row and column counted
  // from 1.
  if (exact && IsRoundedZeroCell(step, *exact, row + 1, column + 1)) return Shade::kRoundedZero;
  if (exact && IsResidueCell(step, *exact, row + 1, column + 1)) return Shade::kResidue;
  switch (CellMarkOf(step, row, column)) {
    case CellMark::kDivisor:
      return Shade::kDivisor;
    case CellMark::kPivot:
      return Shade::kPivotElement;
    case CellMark::kPlain:
      break;
  }
  // The row's shade comes last, as it would otherwise cover the single cells marked above.
  switch (RowMarkOf(step, row)) {
    case RowMark::kPivot:
      return Shade::kPivotRow;
    case RowMark::kMember:
      return Shade::kMemberRow;
    case RowMark::kNone:
      break;
  }
  return Shade::kNone;
}

QColor ShadeColour(Shade shade) {
  using namespace step_colours;
  switch (shade) {
    case Shade::kChanged:
      return kChanged;
    case Shade::kFailed:
      return kFailed;
    case Shade::kRoundedZero:
      return kRoundedZero;
    case Shade::kResidue:
      return kResidue;
    case Shade::kDivisor:
      return kDivisor;
    case Shade::kPivotElement:
      return kPivotElement;
    case Shade::kPivotRow:
      return kPivotRow;
    case Shade::kMemberRow:
      return kMemberRow;
    case Shade::kNone:
      break;
  }
  // A default QColor is invalid, which sets no shade apart from a real colour.
  return {};
}

QString ShadeWords(Shade shade) {
  switch (shade) {
    case Shade::kChanged:
      return QStringLiteral("変わった値");
    case Shade::kFailed:
      return QStringLiteral("失敗したところ");
    case Shade::kRoundedZero:
      return QStringLiteral("丸めで 0 (正確には 0 でない)");
    case Shade::kResidue:
      return QStringLiteral("丸めの残り (正確には 0)");
    case Shade::kDivisor:
      return QStringLiteral("del の割る数");
    case Shade::kPivotElement:
      return QStringLiteral("ピボット");
    case Shade::kPivotRow:
      return QStringLiteral("ピボットの式");
    case Shade::kMemberRow:
      return QStringLiteral("対象の式");
    case Shade::kNone:
      break;
  }
  return {};
}
