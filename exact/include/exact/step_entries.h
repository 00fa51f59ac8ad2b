#pragma once

// The exact matrix as the 64-bit one stands at a step of the calculation:
// right after the step, or, for the step that failed, as it left the matrix
// (nothing of a failed step is stored). Nothing where the exact replay did
// not reach that point.

#include <gmpxx.h>

#include <optional>

#include "exact/elimination.h"
#include "solver/steps.h"

namespace exact {

// Entry (c, r): c = 1..N a coefficient keisuu[c][r], c = 0 the constant term
// oya[r] (which holds the answer once that has been divided out).
std::optional<mpq_class> ExactEntry(const ExactElimination& steps, const solver::StepPlace& place,
                                    bool failed, int c, int r);
// Whether that entry is exactly 0, without forming it; nothing where not reached.
std::optional<bool> ExactEntryIsZero(const ExactElimination& steps, const solver::StepPlace& place,
                                     bool failed, int c, int r);

}  // namespace exact
