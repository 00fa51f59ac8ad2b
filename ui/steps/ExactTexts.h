#pragma once

// The steps view's words for the exact values beside the 64-bit ones: the
// exact value of an entry (in the number text's 15 digits, "0" when exactly
// zero, or as a short fraction on request) and the held double's distance
// from it in ulps; whether the method or the system is to blame where the
// calculation failed; and the answers against the exact solution with the
// condition number and its warning.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "exact/results.h"
#include "steps/CalculationRecord.h"
#include "steps/ShownStep.h"

// The exact value of cell (row 1..N, column 1..N or N + 1 for the constant
// term) as the matrix stands at the step, if the exact side reached it.
std::optional<mpq_class> ExactCell(const ShownStep& step, const exact::ExactResults& results,
                                   int row, int column);
// Whether that cell is exactly 0 while the 64-bit one holds a residue.
bool IsResidueCell(const ShownStep& step, const exact::ExactResults& results, int row, int column);
// Whether that cell holds 0 while its exact value is not: rounding made it 0
// (a divisor that fails only in 64 bits).
bool IsRoundedZeroCell(const ShownStep& step, const exact::ExactResults& results, int row,
                       int column);
// "= 0.7" or "= 7/10"; empty where not reached.
QString ExactCellText(const ShownStep& step, const exact::ExactResults& results, int row,
                      int column, bool fractions);
// The cell's exact value and the held double's ulps, for a tooltip.
QString ExactCellToolTip(const ShownStep& step, const exact::ExactResults& results, int row,
                         int column);

// The exact side's status once its replay ended within the memory bound:
// how far it went, and why not further where it stopped before the end.
QString ExactReachText(const exact::ReplayStop& stop);

// For the entry the step changed (or del, or the answer): the exact value and
// how far the 64-bit one is.
QString ExactChangeText(const ShownStep& step, const exact::ExactResults& results, bool fractions);

// What the stored system is and what that says about the calculation: the
// method's failure or the system's, the condition number and how far the
// answers can be trusted. For the failed step and the answers.
QString ExactVerdictText(const ShownStep& step, const CalculationRecord& record,
                         const exact::ExactResults& results);

// Of a calculation that reached all its answers: which lost their digits,
// the system or this method, in a sentence, for the steps before the
// answers; empty where no digits worth a word were lost. The same for every
// step of the calculation.
QString AnswersCallText(const CalculationRecord& record, const exact::ExactResults& results);

// The answers table: variable, 64-bit answer, exact answer in 15 digits,
// relative error, (64-bit - exact) in ulps of the exact value, the exact
// answer as a fraction, and the 64-bit answer's right digits; a row per answer divided out by the
// step. At a failed step of a system with exactly one solution, a row per variable: the answers not
// reached (and the one that failed) have no 64-bit value.
struct AnswerRow {
  QString variable;
  QString held;
  QString exact;
  QString relative_error;
  QString ulps;
  QString fraction;
  // How many of the 64-bit answer's 15 digits are right ("14 桁"), or at
  // an exact 0 the absolute error.
  QString digits = QStringLiteral("—");
  // The method reached this answer: `held` is its 64-bit value.
  bool reached = false;
  // Where reached: its right digits (nothing at an exact 0) and |held - exact|.
  std::optional<int> correct = std::nullopt;
  double absolute = 0;
};
std::vector<AnswerRow> AnswerRows(const ShownStep& step, const exact::ExactResults& results);
