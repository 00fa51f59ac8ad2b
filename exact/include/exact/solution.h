#pragma once

// What the stored system itself is, whatever method solves it: its rank,
// its exact solution when it has one, and its 1-norm condition number
// ||A||1 x ||A^-1||1, with A the matrix of a row per equation,
// A[r][c] = keisuu[c][r].
//
// Found by FLINT on the system with each equation scaled by a power of two
// to whole numbers (which changes no solution): the solution by p-adic
// lifting, the ranks only where A is singular, and ||A^-1||1 from the
// inverse's columns, a few at a time, never held all at once.

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "exact/run_control.h"
#include "solver/equations.h"

namespace exact {

enum class SolutionEnd {
  kComplete,
  kTooLarge,
  kCancelled,
  // It threw (results.h says what); nothing of it is known.
  kFailed,
};

struct ExactSolution {
  SolutionEnd end = SolutionEnd::kComplete;
  // The rank of A (only when complete).
  int rank = 0;
  // The rank of [A | b]: above the rank of A when the system has no
  // solution, equal to it when it has one or infinitely many.
  int augmented_rank = 0;
  // x_1..x_N at [0..N-1], when the system has exactly one solution.
  std::optional<std::vector<mpq_class>> solution;
  // ||A||1 x ||A^-1||1, when A is regular and it was asked for: the nearest double (an infinity
  // past the doubles), and the exact value it was rounded from.
  std::optional<double> condition;
  std::optional<mpq_class> exact_condition;
};

// The solution and the ranks cost one lifting; the condition number needs
// the inverse, about N times as much, and may be left out.
enum class SolutionParts { kSolutionAndRanks, kWithCondition };

ExactSolution SolveExactly(const solver::EquationStore& stored, RunControl& control,
                           SolutionParts parts = SolutionParts::kWithCondition);

// FLINT keeps caches per thread (of large integers, of primes) that only
// this frees, once the thread is done with SolveExactly: a thread that
// solved and ends without it leaves them behind. Kept from one solution to
// the next, they spare a thread that solves again their setup.
void FreeSolverCaches();

}  // namespace exact
