#pragma once

// The store's numbers as exact fractions: keisuu[c][r] for c, r = 1..N and
// oya[r] as column 0, indices counted from 1 as in the store.

#include <gmpxx.h>

#include <cstddef>
#include <vector>

#include "solver/equations.h"

namespace exact {

class ExactMatrix {
 public:
  ExactMatrix() = default;
  explicit ExactMatrix(int n);
  // The stored doubles, each exactly.
  static ExactMatrix FromStore(const solver::EquationStore& store);

  int VarCount() const { return n_; }
  // Column 0 is oya, columns 1..N are keisuu[c]; rows 1..N.
  mpq_class& At(int c, int r) { return values_[Index(c, r)]; }
  const mpq_class& At(int c, int r) const { return values_[Index(c, r)]; }

  std::size_t Bytes() const;

 private:
  std::size_t Index(int c, int r) const {
    return static_cast<std::size_t>(c) * static_cast<std::size_t>(n_) +
           static_cast<std::size_t>(r - 1);
  }

  int n_ = 0;
  std::vector<mpq_class> values_;
};

}  // namespace exact
