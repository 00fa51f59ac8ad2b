#pragma once

// What can be said of a set of 64-bit answers x^ of the stored system
// A x = b (A[r][c] = keisuu[c][r], b[r] = oya[r]) without trusting the method
// that made them: how many of their digits are right, and whether they
// solve a nearby system.

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "solver/equations.h"

namespace exact {

struct AnswerChecks {
  // b - A x^, exactly (every double is a fraction), r = 1..N at [0..N-1].
  std::vector<mpq_class> residual;
  // The normwise backward error in the infinity norm (largest row sum):
  // ||b - A x^|| / (||A|| ||x^|| + ||b||), the smallest relative change of
  // A and b of which x^ is the exact solution. 0 where A, b and x^ are all 0.
  double backward_error = 0;
  // Each answer's correct digits against the exact solution, when there is
  // one (comparison.h's CorrectDigits; for an exact 0, 15 where the answer
  // is 0 and none otherwise).
  std::vector<int> correct_digits;
};

// `answers` holds x^_1..x^_N at [0..N-1]; `solution` the exact solution of
// the stored system, when it has exactly one.
AnswerChecks CheckAnswers(const solver::EquationStore& stored, const std::vector<double>& answers,
                          const std::optional<std::vector<mpq_class>>& solution);

// The largest |A[r][c]| met during a calculation over the largest of the
// stored matrix: `largest_met` is the largest |coefficient| at any point
// (the stored matrix's included). Nothing for a zero matrix.
std::optional<double> GrowthFactor(double largest_met, const solver::EquationStore& stored);

}  // namespace exact
