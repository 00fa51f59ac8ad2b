#pragma once

// The equation store as a calculation reads it from one of solve-trace's
// inputs, before any elimination.

#include <optional>
#include <string>

#include "solver/equations.h"
#include "solver/steps.h"

namespace testing_support {

struct ReadSystem {
  // Nothing when the reading fails or N <= 0.
  std::optional<solver::EquationStore> stored;
  // Where the 64-bit calculation failed, if it did.
  std::optional<solver::StepPlace> failed_at;
};
ReadSystem ReadSystemOf(const std::string& input);

inline std::optional<solver::EquationStore> StoredSystemOf(const std::string& input) {
  return ReadSystemOf(input).stored;
}

std::string ReadFile(const std::string& path);

}  // namespace testing_support
