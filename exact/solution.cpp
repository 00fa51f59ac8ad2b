#include "exact/solution.h"

#include <cassert>
#include <cstddef>
#include <utility>

#include "exact/error_measures.h"
#include "exact/exact_matrix.h"
#include "exact/fractions.h"

namespace exact {

namespace {

// Equation r of [A | b | I]: N coefficients, the constant term, N columns of
// the identity.
using IntegerRow = std::vector<mpz_class>;

struct ScaledSystem {
  std::vector<IntegerRow> rows;
  // Equation r was multiplied by 2^scales[r].
  std::vector<mp_bitcnt_t> scales;
};

ScaledSystem ScaleToIntegers(const solver::EquationStore& stored) {
  const int n = stored.VarCount;
  StoredIntegers integers = IntegersOf(stored);
  ScaledSystem scaled;
  for (int r = 1; r <= n; ++r) {
    IntegerRow row(static_cast<std::size_t>(2 * n + 1));
    for (int c = 1; c <= n; ++c)
      row[static_cast<std::size_t>(c - 1)].swap(integers.matrix.Integer(c, r));
    row[static_cast<std::size_t>(n)].swap(integers.matrix.Integer(0, r));
    row[static_cast<std::size_t>(n + r)] = 1;
    scaled.rows.push_back(std::move(row));
  }
  scaled.scales = std::move(integers.shifts);
  return scaled;
}

std::size_t BytesOfRows(const std::vector<IntegerRow>& rows) {
  std::size_t bytes = 0;
  for (const IntegerRow& row : rows) {
    for (const mpz_class& value : row) bytes += BytesOf(value) + sizeof(mpz_class);
  }
  return bytes;
}

// ||A||1: the largest sum of magnitudes over a variable's coefficients.
mpq_class NormOfCoefficients(const solver::EquationStore& stored) {
  mpq_class largest = 0;
  for (int c = 1; c <= stored.VarCount; ++c) {
    mpq_class sum = 0;
    for (int r = 1; r <= stored.VarCount; ++r) sum += abs(FromDouble(stored.keisuu[c][r]));
    if (sum > largest) largest = sum;
  }
  return largest;
}

// After a complete elimination of a regular system every row r is
// det x (e_r | x_r | row r of the inverse of the scaled A). A^-1 = (D A)^-1 D,
// so column j of A^-1 is that of the scaled inverse times 2^scale_j.
mpq_class NormOfInverse(const ScaledSystem& scaled, const mpz_class& det, int n) {
  mpq_class largest = 0;
  for (int j = 0; j < n; ++j) {
    mpz_class sum = 0;
    for (int r = 0; r < n; ++r) {
      sum += abs(scaled.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(n + 1 + j)]);
    }
    mpz_mul_2exp(sum.get_mpz_t(), sum.get_mpz_t(), scaled.scales[static_cast<std::size_t>(j)]);
    mpq_class column(sum, abs(det));
    column.canonicalize();
    if (column > largest) largest = column;
  }
  return largest;
}

// However the solution ends, its rows are no longer held.
class Releasing {
 public:
  explicit Releasing(RunControl& control) : control_(control) {}
  Releasing(const Releasing&) = delete;
  Releasing& operator=(const Releasing&) = delete;
  ~Releasing() { control_.Release(); }

 private:
  RunControl& control_;
};

}  // namespace

ExactSolution SolveExactly(const solver::EquationStore& stored, RunControl& control) {
  const Releasing releasing(control);
  const int n = stored.VarCount > 0 ? stored.VarCount : 0;
  ExactSolution result;
  ScaledSystem scaled = ScaleToIntegers(stored);
  std::vector<IntegerRow>& rows = scaled.rows;
  const auto width = static_cast<std::size_t>(2 * n + 1);
  mpz_class previous = 1;
  int rank = 0;
  mpz_class combination;
  mpz_class product;
  for (int column = 0; column < n; ++column) {
    const auto c = static_cast<std::size_t>(column);
    auto pivot_row = static_cast<std::size_t>(rank);
    while (pivot_row < rows.size() && sgn(rows[pivot_row][c]) == 0) ++pivot_row;
    if (pivot_row == rows.size()) continue;
    std::swap(rows[pivot_row], rows[static_cast<std::size_t>(rank)]);
    const IntegerRow& pivot = rows[static_cast<std::size_t>(rank)];
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (r == static_cast<std::size_t>(rank)) continue;
      if (control.Cancelled()) {
        result.end = SolutionEnd::kCancelled;
        return result;
      }
      IntegerRow& row = rows[r];
      const mpz_class factor = row[c];
      for (std::size_t j = 0; j < width; ++j) {
        if (j == c) continue;
        // Bareiss: the combination is always divisible by the previous pivot.
        combination = row[j] * pivot[c];
        product = factor * pivot[j];
        combination -= product;
        assert(mpz_divisible_p(combination.get_mpz_t(), previous.get_mpz_t()));
        // Out of place, so that the entry keeps no room for the twice as long combination.
        mpz_divexact(row[j].get_mpz_t(), combination.get_mpz_t(), previous.get_mpz_t());
      }
      row[c] = 0;
    }
    previous = pivot[c];
    ++rank;
    if (!control.Fits(BytesOfRows(rows))) {
      result.end = SolutionEnd::kTooLarge;
      return result;
    }
    control.SetProgress(static_cast<double>(column + 1) / n);
  }
  result.rank = rank;
  // Every equation past the rank has no coefficient left; one with a
  // constant left says 0 = b, b non-zero.
  result.augmented_rank = rank;
  for (std::size_t r = static_cast<std::size_t>(rank); r < rows.size(); ++r) {
    if (sgn(rows[r][static_cast<std::size_t>(n)]) != 0) result.augmented_rank = rank + 1;
  }
  if (rank < n || n == 0) return result;

  std::vector<mpq_class> solution;
  for (int r = 0; r < n; ++r) {
    mpq_class x(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(n)], previous);
    x.canonicalize();
    solution.push_back(std::move(x));
  }
  result.solution = std::move(solution);
  result.exact_condition = NormOfCoefficients(stored) * NormOfInverse(scaled, previous, n);
  result.condition = ToDouble(*result.exact_condition);
  return result;
}

}  // namespace exact
