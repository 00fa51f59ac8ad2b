#pragma once

// The store's numbers as exact values: keisuu[c][r] for c, r = 1..N and
// oya[r] as column 0, indices counted from 1 as in the store.
//
// Each equation is held as a fraction times whole numbers: entry (c, r) is
// Scale(r) x Integer(c, r). The elimination multiplies whole equations by
// factors that pile up from stage to stage; kept apart in one scale per
// equation, they leave the whole numbers no larger than the minors of the
// matrix, where lowest-terms fractions per entry would carry the pile in
// every one of them.

#include <gmpxx.h>

#include <cstddef>
#include <vector>

#include "solver/equations.h"

namespace exact {

class ExactMatrix {
 public:
  ExactMatrix() = default;
  explicit ExactMatrix(int n);
  // The stored doubles, each exactly: each equation's whole numbers are its
  // doubles times the power of two that makes them all whole.
  static ExactMatrix FromStore(const solver::EquationStore& store);

  int VarCount() const { return n_; }
  // Column 0 is oya, columns 1..N are keisuu[c]; rows 1..N.
  mpq_class At(int c, int r) const { return Scale(r) * Integer(c, r); }
  bool IsZero(int c, int r) const { return sgn(Integer(c, r)) == 0; }

  mpz_class& Integer(int c, int r) { return integers_[Index(c, r)]; }
  const mpz_class& Integer(int c, int r) const { return integers_[Index(c, r)]; }
  mpq_class& Scale(int r) { return scales_[static_cast<std::size_t>(r - 1)]; }
  const mpq_class& Scale(int r) const { return scales_[static_cast<std::size_t>(r - 1)]; }

  std::size_t Bytes() const;
  // The bytes of equation r alone.
  std::size_t RowBytes(int r) const;

 private:
  std::size_t Index(int c, int r) const {
    return static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(n_ + 1) +
           static_cast<std::size_t>(c);
  }

  int n_ = 0;
  std::vector<mpz_class> integers_;
  std::vector<mpq_class> scales_;
};

}  // namespace exact
