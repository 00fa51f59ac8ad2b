/*
 * Measures a set of double answers against the stored system in exact fractions, so the checks add
 * no rounding until a result is turned into a double. One pass over the rows gives the residuals,
 * whose largest magnitude becomes the backward error; digits are counted only when an exact
 * solution is supplied. The growth factor is separate and works in plain doubles.
 */
#include "exact/answer_checks.h"

#include <cmath>
#include <cstddef>

#include "exact/comparison.h"
#include "exact/error_measures.h"
#include "exact/fractions.h"

namespace exact {

namespace {

std::size_t Slot(int i) { return static_cast<std::size_t>(i - 1); }

mpq_class InfinityNormOfMatrix(const solver::EquationStore& stored) {
  mpq_class largest = 0;
  for (int r = 1; r <= stored.VarCount; ++r) {
    mpq_class row = 0;
    // The column index comes first in keisuu, so this sums along row r: rows (1, -2) and (3, 4)
    // give 3 and 7, hence a norm of 7.
    for (int c = 1; c <= stored.VarCount; ++c) row += abs(FromDouble(stored.keisuu[c][r]));
    if (row > largest) largest = row;
  }
  return largest;
}

template <typename Values, typename Exact>
mpq_class InfinityNorm(const Values& values, Exact exact_of) {
  mpq_class largest = 0;
  for (const auto& value : values) {
    const mpq_class magnitude = abs(exact_of(value));
    if (magnitude > largest) largest = magnitude;
  }
  return largest;
}

}  // namespace

// The answers must number at least VarCount, as they are indexed unchecked; Checks compares the
// sizes before calling.
AnswerChecks CheckAnswers(const solver::EquationStore& stored, const std::vector<double>& answers,
                          const std::optional<std::vector<mpq_class>>& solution) {
  const int n = stored.VarCount;
  AnswerChecks checks;
  std::vector<mpq_class> x;
  x.reserve(answers.size());
  for (const double answer : answers) x.push_back(FromDouble(answer));
  std::vector<double> b;
  for (int r = 1; r <= n; ++r) {
    mpq_class residual = FromDouble(stored.oya[r]);
    for (int c = 1; c <= n; ++c) residual -= FromDouble(stored.keisuu[c][r]) * x[Slot(c)];
    checks.residual.push_back(residual);
    b.push_back(stored.oya[r]);
  }
  const auto same = [](const mpq_class& value) { return value; };
  const mpq_class scale =
      InfinityNormOfMatrix(stored) * InfinityNorm(x, same) + InfinityNorm(b, FromDouble);
  // A zero scale means b is 0 and A or x is 0, so the residual is 0 too and the default 0 stands.
  if (sgn(scale) != 0)
    checks.backward_error = ToDouble(InfinityNorm(checks.residual, same) / scale);
  if (solution) {
    for (int r = 1; r <= n; ++r) {
      // An exact 0 has no digits to count: held exactly, all 15 are right.
      const double held = answers[Slot(r)];
      checks.correct_digits.push_back(
          CorrectDigits(FromDouble(held), (*solution)[Slot(r)]).value_or(held == 0 ? 15 : 0));
    }
  }
  return checks;
}

std::optional<double> GrowthFactor(double largest_met, const solver::EquationStore& stored) {
  double largest = 0;
  for (int c = 1; c <= stored.VarCount; ++c) {
    for (int r = 1; r <= stored.VarCount; ++r) {
      // fmax passes over a NaN coefficient instead of returning it.
      largest = std::fmax(largest, std::fabs(stored.keisuu[c][r]));
    }
  }
  if (largest == 0) return std::nullopt;
  return largest_met / largest;
}

}  // namespace exact
