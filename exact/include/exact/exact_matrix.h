#pragma once

// The store's numbers as exact values, held as whole numbers: for
// keisuu[c][r] (c, r = 1..N) and oya[r] (column 0), indices counted from 1
// as in the store.
//
// Each equation is a fraction, its scale, times whole numbers. The
// elimination multiplies whole equations by factors that pile up from stage
// to stage; kept apart in one scale per equation, they leave the whole
// numbers no larger than the minors of the matrix, where lowest-terms
// fractions per entry would carry the pile in every one of them. The scales
// themselves follow from a few numbers (elimination.h), so a matrix holds
// only the whole numbers.

#include <gmpxx.h>

#include <cstddef>
#include <vector>

#include "solver/equations.h"

namespace exact {

class ExactMatrix {
 public:
  ExactMatrix() = default;
  explicit ExactMatrix(int n);

  int VarCount() const { return n_; }
  // Column 0 is oya, columns 1..N are keisuu[c]; rows 1..N.
  mpz_class& Integer(int c, int r) { return integers_[Index(c, r)]; }
  const mpz_class& Integer(int c, int r) const { return integers_[Index(c, r)]; }
  bool IsZero(int c, int r) const { return sgn(Integer(c, r)) == 0; }

  // What the matrix holds: its numbers' allocations with their own size.
  std::size_t Bytes() const;
  // The same of equation r alone.
  std::size_t RowBytes(int r) const;

 private:
  std::size_t Index(int c, int r) const {
    return static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(n_ + 1) +
           static_cast<std::size_t>(c);
  }

  int n_ = 0;
  std::vector<mpz_class> integers_;
};

// The stored doubles, each exactly: equation r's whole numbers are its
// doubles times 2^shifts[r - 1], the least power of two that makes them all
// whole, so its scale is 2^-shifts[r - 1].
struct StoredIntegers {
  ExactMatrix matrix;
  std::vector<mp_bitcnt_t> shifts;
};
StoredIntegers IntegersOf(const solver::EquationStore& store);

}  // namespace exact
