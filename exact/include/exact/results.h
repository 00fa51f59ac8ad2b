#pragma once

// What the exact side knows of one stored system: the method's steps
// replayed in fractions, what the system itself is, and what ended the
// exact side early when it could not go on.

#include <string>

#include "exact/elimination.h"
#include "exact/solution.h"

namespace exact {

enum class FailureKind {
  kNone,
  // The memory ran out beyond the bound's own count (an allocation failed).
  kOutOfMemory,
  // Anything else that the exact side threw.
  kOther,
};

struct ExactFailure {
  FailureKind kind = FailureKind::kNone;
  // What the failure said of itself, for the curious reader.
  std::string what;
};

struct ExactResults {
  ExactElimination steps;
  ExactSolution solution;
  // Set when the replay or the solution threw: whatever of theirs did not
  // come in is not known (the solution then ends as kFailed).
  ExactFailure failure;
};

}  // namespace exact
