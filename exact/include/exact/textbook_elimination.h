#pragma once

// The textbook's elimination beside this program's: Gaussian elimination
// with partial pivoting (at stage k the equation whose coefficient of
// variable k is largest in magnitude is exchanged into place k), then back
// substitution. It runs in the program's own arithmetic on the same stored
// doubles: every multiplier, product and difference formed with the 64-bit
// significand and rounded to double when stored, a stored result past the
// doubles the overflow failure. So what differs from the program's answers
// is the method alone, not the arithmetic.

#include <optional>
#include <vector>

#include "exact/run_control.h"
#include "solver/equations.h"

namespace exact {

enum class TextbookEnd {
  kComplete,
  kZeroPivot,  // stage `stage`: every candidate coefficient is 0
  kOverflow,   // stage `stage` (N + 1 for the back substitution) stored past the doubles
  kCancelled,
};

struct TextbookRun {
  TextbookEnd end = TextbookEnd::kComplete;
  int stage = 0;
  // x_1..x_N at [0..N-1], when complete.
  std::vector<double> answers;
  // The equation (1..N, as stored) chosen as pivot at each stage.
  std::vector<int> pivot_equations;
  // The largest |coefficient| met during the elimination (the stored
  // matrix's included) over the largest of the stored matrix; nothing for a
  // zero matrix.
  std::optional<double> growth;
};

TextbookRun SolveWithExchanges(const solver::EquationStore& stored, RunControl& control);

}  // namespace exact
