#pragma once

// The last line of solve-trace --steps --exact: what the stored system is
// and where this method, carried out exactly, divides by zero (the format
// is in exact_step_texts.h).

#include <string>

#include "exact/elimination.h"
#include "exact/solution.h"

namespace tools {

// The whole line, its line end included. `steps` may have stopped anywhere.
std::string ExactSystemLine(const exact::ExactElimination& steps,
                            const exact::ExactSolution& solution);
// The same of the solution alone, without "zero_divisor" (no step was
// replayed), and without "condition" unless `with_condition`.
std::string ExactSolutionLine(const exact::ExactSolution& solution, bool with_condition);

}  // namespace tools
