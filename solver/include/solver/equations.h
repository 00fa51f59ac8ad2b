#pragma once

// The calculation: count and cells -> equation store -> Gauss-Jordan
// elimination without row exchanges, traced line by line -> answers.
//
// Failures are runtime::Failure exceptions, thrown at the point where they
// arise and caught by nobody here: whatever was stored, logged or written
// before them stays.

#include <array>
#include <cstdint>

#include "solver/controls.h"

namespace solver {

// Capacity of the store; indices count from 1, index 0 is never used.
inline constexpr int kStoreCapacity = 100;

struct EquationStore {
  // N of the latest calculation.
  std::int32_t VarCount = 0;
  // Constant terms; after a successful calculation oya[r] is the solution x_r.
  std::array<double, kStoreCapacity + 1> oya{};
  // Coefficients, variable first: keisuu[c][r] is the coefficient of
  // variable c in equation r.
  std::array<std::array<double, kStoreCapacity + 1>, kStoreCapacity + 1> keisuu{};
};

// One calculation, reading from and writing to `controls`, its trace in the
// log. steps.h has the calculation that tells its steps to any listener.
void Calculate(EquationStore& store, Controls& controls);

}  // namespace solver
