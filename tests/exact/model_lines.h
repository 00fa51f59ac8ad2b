#pragma once

// The exact results written as tests/reference/trace_model.py --exact writes
// them (Python's json.dumps layout), so that they compare line by line.

#include <string>
#include <vector>

#include "exact/elimination.h"
#include "exact/solution.h"

namespace testing_support {

// The step lines: pairs, updates, constants, answers, and the failure where
// the exact replay meets a zero divisor.
std::vector<std::string> ModelStepLines(const exact::ExactElimination& steps);

// The final line without its condition number, which is compared as a
// number: {"kind": "exact", "solution": [...], "rank": R, "condition":
std::string ModelExactLineStart(const exact::ExactSolution& solution);

}  // namespace testing_support
