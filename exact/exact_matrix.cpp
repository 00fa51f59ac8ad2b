#include "exact/exact_matrix.h"

#include "exact/fractions.h"

namespace exact {

ExactMatrix::ExactMatrix(int n)
    : n_(n),
      integers_(static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n)),
      scales_(static_cast<std::size_t>(n)) {}

ExactMatrix ExactMatrix::FromStore(const solver::EquationStore& store) {
  const int n = store.VarCount;
  ExactMatrix matrix(n);
  for (int r = 1; r <= n; ++r) {
    std::vector<mpq_class> values{FromDouble(store.oya[r])};
    for (int c = 1; c <= n; ++c) values.push_back(FromDouble(store.keisuu[c][r]));
    // Every denominator is a power of two: the largest makes all of them whole.
    mp_bitcnt_t shift = 0;
    for (const mpq_class& value : values) {
      const mp_bitcnt_t bits = mpz_sizeinbase(value.get_den_mpz_t(), 2) - 1;
      if (bits > shift) shift = bits;
    }
    for (int c = 0; c <= n; ++c) {
      const mpq_class& value = values[static_cast<std::size_t>(c)];
      mpz_class& whole = matrix.Integer(c, r);
      mpz_mul_2exp(whole.get_mpz_t(), value.get_num_mpz_t(), shift);
      mpz_divexact(whole.get_mpz_t(), whole.get_mpz_t(), value.get_den_mpz_t());
    }
    mpq_class& scale = matrix.Scale(r);
    scale = 1;
    mpq_div_2exp(scale.get_mpq_t(), scale.get_mpq_t(), shift);
  }
  return matrix;
}

std::size_t ExactMatrix::RowBytes(int r) const {
  std::size_t bytes = BytesOf(Scale(r));
  for (int c = 0; c <= n_; ++c) bytes += BytesOf(Integer(c, r)) + sizeof(mpz_class);
  return bytes;
}

std::size_t ExactMatrix::Bytes() const {
  std::size_t bytes = 0;
  for (int r = 1; r <= n_; ++r) bytes += RowBytes(r);
  return bytes;
}

}  // namespace exact
