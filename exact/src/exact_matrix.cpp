/*
 * Holds a system as exact fractions, n rows of n coefficients and a constant term in column 0,
 * filled from the doubles of an equation store.
 */
#include "exact/exact_matrix.h"

#include "exact/fractions.h"

namespace exact {

ExactMatrix::ExactMatrix(int n)
    : n_(n), values_(static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n)) {}

ExactMatrix ExactMatrix::FromStore(const solver::EquationStore& store) {
  ExactMatrix matrix(store.VarCount);
  for (int r = 1; r <= store.VarCount; ++r) {
    matrix.At(0, r) = FromDouble(store.oya[r]);
    for (int c = 1; c <= store.VarCount; ++c) matrix.At(c, r) = FromDouble(store.keisuu[c][r]);
  }
  return matrix;
}

// Walks all the values, so the cost grows with the square of n.
std::size_t ExactMatrix::Bytes() const {
  std::size_t bytes = 0;
  for (const mpq_class& value : values_) bytes += BytesOf(value);
  return bytes;
}

}  // namespace exact
