/*
 * Turns a store of doubles into rows of whole numbers that share one power of two per row, and
 * adds up the memory such a matrix takes.
 */
#include "exact/exact_matrix.h"

#include <algorithm>

#include "exact/fractions.h"

namespace exact {

ExactMatrix::ExactMatrix(int n)
    : n_(n), integers_(static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n)) {}

StoredIntegers IntegersOf(const solver::EquationStore& store) {
  const int n = store.VarCount;
  StoredIntegers stored{ExactMatrix(n), {}};
  for (int r = 1; r <= n; ++r) {
    // The constant goes first, so an index here is also the matrix column.
    std::vector<mpq_class> values{FromDouble(store.oya[r])};
    for (int c = 1; c <= n; ++c) values.push_back(FromDouble(store.keisuu[c][r]));
    // Every denominator is a power of two: the largest makes all of them whole.
    const auto bits_of_denominator = [](const mpq_class& value) -> mp_bitcnt_t {
      // 2^k has k + 1 binary digits: denominator 8 gives 4 - 1 = 3, denominator 1 gives 0.
      return mpz_sizeinbase(value.get_den_mpz_t(), 2) - 1;
    };
    mp_bitcnt_t shift = 0;
    // Taking the maximum also keeps the unsigned difference below from wrapping. Values 0.5, 0.75
    // and 3 give shift 2 and the whole numbers 2, 3 and 12.
    for (const mpq_class& value : values) shift = std::max(shift, bits_of_denominator(value));
    for (int c = 0; c <= n; ++c) {
      const mpq_class& value = values[static_cast<std::size_t>(c)];
      // value x 2^shift = numerator x 2^(shift - bits), formed at its own size.
      mpz_mul_2exp(stored.matrix.Integer(c, r).get_mpz_t(), value.get_num_mpz_t(),
                   shift - bits_of_denominator(value));
    }
    stored.shifts.push_back(shift);
  }
  return stored;
}

std::size_t ExactMatrix::RowBytes(int r) const {
  std::size_t bytes = 0;
  for (int c = 0; c <= n_; ++c) bytes += BytesOf(Integer(c, r)) + sizeof(mpz_class);
  return bytes;
}

std::size_t ExactMatrix::Bytes() const {
  std::size_t bytes = 0;
  for (int r = 1; r <= n_; ++r) bytes += RowBytes(r);
  return bytes;
}

}  // namespace exact
