#include "exact/solution.h"

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "exact/error_measures.h"
#include "exact/fractions.h"

namespace exact {

namespace {

// FLINT's integers and matrices, freed however the solution ends.
class Integer {
 public:
  Integer() { fmpz_init(value_); }
  ~Integer() { fmpz_clear(value_); }
  Integer(const Integer&) = delete;
  Integer& operator=(const Integer&) = delete;
  fmpz* get() { return value_; }
  const fmpz* get() const { return value_; }

 private:
  fmpz_t value_;
};

class Matrix {
 public:
  Matrix(long rows, long columns) { fmpz_mat_init(value_, rows, columns); }
  ~Matrix() { fmpz_mat_clear(value_); }
  Matrix(const Matrix&) = delete;
  Matrix& operator=(const Matrix&) = delete;
  fmpz_mat_struct* get() { return value_; }
  const fmpz_mat_struct* get() const { return value_; }
  fmpz* At(long row, long column) { return fmpz_mat_entry(value_, row, column); }
  const fmpz* At(long row, long column) const { return fmpz_mat_entry(value_, row, column); }
  long Rows() const { return fmpz_mat_nrows(value_); }
  long Columns() const { return fmpz_mat_ncols(value_); }

 private:
  fmpz_mat_t value_;
};

// Made first in a thread's function, so that it frees the caches once
// everything of FLINT the thread made is freed.
class FlintCachesFreed {
 public:
  FlintCachesFreed() = default;
  FlintCachesFreed(const FlintCachesFreed&) = delete;
  FlintCachesFreed& operator=(const FlintCachesFreed&) = delete;
  ~FlintCachesFreed() { FreeSolverCaches(); }
};

mpz_class ToMpz(const fmpz* value) {
  mpz_class whole;
  fmpz_get_mpz(whole.get_mpz_t(), value);
  return whole;
}

// An integer held inline takes its own word; a larger one, GMP's number
// beside it, with its limbs.
std::size_t BytesOf(const fmpz* value) {
  std::size_t bytes = sizeof(fmpz);
  if (COEFF_IS_MPZ(*value)) {
    bytes += sizeof(__mpz_struct) + static_cast<std::size_t>(fmpz_size(value)) * sizeof(mp_limb_t);
  }
  return bytes;
}

std::size_t BytesOf(const Matrix& matrix) {
  std::size_t bytes = 0;
  for (long r = 0; r < matrix.Rows(); ++r) {
    for (long c = 0; c < matrix.Columns(); ++c) bytes += BytesOf(matrix.At(r, c));
  }
  return bytes;
}

// The stored system with each equation scaled by a power of two to whole
// numbers, which changes no solution: A (a row per equation), b, and the
// scales' exponents.
struct ScaledSystem {
  explicit ScaledSystem(int n) : a(n, n), b(n, 1) {}
  Matrix a;
  Matrix b;
  std::vector<mp_bitcnt_t> scales;
};

// A finite double as m x 2^e with m a whole number, odd unless 0.
struct Binary {
  std::int64_t m = 0;
  int e = 0;
};

Binary BinaryOf(double value) {
  if (value == 0) return {};
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  // |fraction| in [1/2, 1): 53 bits make it whole, and exactly so.
  auto m = static_cast<std::int64_t>(std::ldexp(fraction, 53));
  int e = exponent - 53;
  while ((m & 1) == 0) {
    m /= 2;
    ++e;
  }
  return {m, e};
}

// Each equation times the least power of two that makes all its values
// whole, formed straight from the doubles' bits.
void ScaleToIntegers(const solver::EquationStore& stored, ScaledSystem& scaled) {
  const int n = stored.VarCount;
  std::vector<Binary> row(static_cast<std::size_t>(n + 1));
  for (int r = 1; r <= n; ++r) {
    row[0] = BinaryOf(stored.oya[r]);
    for (int c = 1; c <= n; ++c) row[static_cast<std::size_t>(c)] = BinaryOf(stored.keisuu[c][r]);
    int shift = 0;
    for (const Binary& value : row) {
      if (value.m != 0) shift = std::max(shift, -value.e);
    }
    const auto set = [shift](fmpz* entry, const Binary& value) {
      fmpz_set_si(entry, static_cast<slong>(value.m));
      if (value.m != 0) fmpz_mul_2exp(entry, entry, static_cast<ulong>(value.e + shift));
    };
    for (int c = 1; c <= n; ++c) set(scaled.a.At(r - 1, c - 1), row[static_cast<std::size_t>(c)]);
    set(scaled.b.At(r - 1, 0), row[0]);
    scaled.scales.push_back(static_cast<mp_bitcnt_t>(shift));
  }
}

// Bits enough for |det A| (Hadamard: the product of the rows' lengths), and
// so for every denominator and, with b's length, every numerator of the
// solution and of the inverse: what the lifting will hold is known before
// it starts.
std::size_t DeterminantBits(const Matrix& a) {
  std::size_t bits = 0;
  Integer square;
  Integer sum;
  for (long r = 0; r < a.Rows(); ++r) {
    fmpz_zero(sum.get());
    for (long c = 0; c < a.Columns(); ++c) fmpz_addmul(sum.get(), a.At(r, c), a.At(r, c));
    bits += (fmpz_bits(sum.get()) + 1) / 2;
  }
  return bits + 1;
}

// What solving for `columns` right-hand sides holds at its height: the
// matrix, and for every entry of the result a numerator and the lifting's
// working values, each about as long as the bound on the determinant.
std::size_t BytesForSolving(const ScaledSystem& scaled, std::size_t determinant_bits,
                            long columns) {
  const long n = scaled.a.Rows();
  const std::size_t entry = sizeof(fmpz) + sizeof(__mpz_struct) + 3 * (determinant_bits / 8 + 8);
  return BytesOf(scaled.a) + BytesOf(scaled.b) +
         static_cast<std::size_t>(n) * static_cast<std::size_t>(columns) * entry;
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

// However the solution ends, what it held is no longer counted.
class Releasing {
 public:
  explicit Releasing(RunControl& control) : control_(control) {}
  Releasing(const Releasing&) = delete;
  Releasing& operator=(const Releasing&) = delete;
  ~Releasing() { control_.Release(); }

 private:
  RunControl& control_;
};

// The inverse's columns are found this many at a time: as fast as all at
// once (the lifting's cost grows with the columns), and the run can be
// cancelled, and its progress shown, between them.
constexpr long kInverseColumnsAtOnce = 8;

// The blocks of columns need nothing of each other, and the inverse costs
// about N solutions: half the machine's threads share them (at most 8),
// leaving the rest to the replay beside it and to the desktop.
long InverseThreads(long blocks) {
  const long half = static_cast<long>(std::thread::hardware_concurrency() / 2);
  return std::clamp(half, 1L, std::min(blocks, 8L));
}

// The largest sum of magnitudes over columns first .. first + width - 1 of
// A^-1. A^-1 = (D A)^-1 D, with D the scales, so column j of A^-1 is that
// of the scaled inverse times 2^scale_j.
mpq_class LargestColumnOf(const ScaledSystem& scaled, long first, long width) {
  const long n = scaled.a.Rows();
  Matrix identity_columns(n, width);
  for (long k = 0; k < width; ++k) fmpz_one(identity_columns.At(first + k, k));
  Matrix columns(n, width);
  Integer denominator;
  fmpz_mat_solve_dixon_den(columns.get(), denominator.get(), scaled.a.get(),
                           identity_columns.get());
  fmpz_abs(denominator.get(), denominator.get());
  const mpz_class common = ToMpz(denominator.get());
  mpq_class largest = 0;
  Integer sum;
  for (long k = 0; k < width; ++k) {
    fmpz_zero(sum.get());
    for (long r = 0; r < n; ++r) {
      if (fmpz_sgn(columns.At(r, k)) < 0) {
        fmpz_sub(sum.get(), sum.get(), columns.At(r, k));
      } else {
        fmpz_add(sum.get(), sum.get(), columns.At(r, k));
      }
    }
    fmpz_mul_2exp(sum.get(), sum.get(), scaled.scales[static_cast<std::size_t>(first + k)]);
    mpq_class column(ToMpz(sum.get()), common);
    column.canonicalize();
    if (column > largest) largest = std::move(column);
  }
  return largest;
}

// ||A^-1||1, column block by column block on a few threads; nothing when
// cancelled or past the bound. What a thread throws comes out here, once
// every thread has ended.
std::optional<mpq_class> NormOfInverse(const ScaledSystem& scaled, std::size_t determinant_bits,
                                       RunControl& control, SolutionEnd& end) {
  const long n = scaled.a.Rows();
  const long blocks = (n + kInverseColumnsAtOnce - 1) / kInverseColumnsAtOnce;
  const long threads = InverseThreads(blocks);
  if (!control.Fits(BytesForSolving(scaled, determinant_bits, threads * kInverseColumnsAtOnce))) {
    end = SolutionEnd::kTooLarge;
    return std::nullopt;
  }
  std::atomic<long> next{0};
  std::atomic<long> done{0};
  std::atomic<bool> stopped{false};
  std::vector<mpq_class> largest(static_cast<std::size_t>(threads));
  std::vector<std::exception_ptr> thrown(static_cast<std::size_t>(threads));
  // Thread 0 is the caller's, which alone reports the progress.
  const auto work = [&](long t) {
    const auto slot = static_cast<std::size_t>(t);
    try {
      for (;;) {
        if (control.Cancelled()) stopped = true;
        if (stopped) return;
        const long block = next++;
        if (block >= blocks) return;
        const long first = block * kInverseColumnsAtOnce;
        mpq_class column =
            LargestColumnOf(scaled, first, std::min(kInverseColumnsAtOnce, n - first));
        if (column > largest[slot]) largest[slot] = std::move(column);
        const long finished = ++done;
        if (t == 0) {
          control.SetProgress(static_cast<double>(finished + 1) / static_cast<double>(blocks + 1));
        }
      }
    } catch (...) {
      thrown[slot] = std::current_exception();
      stopped = true;
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (long t = 1; t < threads; ++t) {
      helpers.emplace_back([&work, t] {
        const FlintCachesFreed freed;
        work(t);
      });
    }
  } catch (...) {
    // Fewer threads than meant: the ones there are, and the caller's, do it.
  }
  work(0);
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& failure : thrown) {
    if (failure) std::rethrow_exception(failure);
  }
  if (stopped) {
    end = SolutionEnd::kCancelled;
    return std::nullopt;
  }
  mpq_class norm = 0;
  for (mpq_class& value : largest) {
    if (value > norm) norm = std::move(value);
  }
  return norm;
}

}  // namespace

void FreeSolverCaches() { flint_cleanup(); }

ExactSolution SolveExactly(const solver::EquationStore& stored, RunControl& control,
                           SolutionParts parts) {
  const Releasing releasing(control);
  const int n = stored.VarCount > 0 ? stored.VarCount : 0;
  ExactSolution result;
  if (n == 0) return result;
  ScaledSystem scaled(n);
  ScaleToIntegers(stored, scaled);
  const std::size_t determinant_bits = DeterminantBits(scaled.a);
  if (!control.Fits(BytesForSolving(scaled, determinant_bits, 1))) {
    result.end = SolutionEnd::kTooLarge;
    return result;
  }
  // p-adic lifting: one solution modulo a prime, lifted until the rational
  // numbers can be told from their remainders; no exchange or fraction on
  // the way.
  fmpq_mat_t x;
  fmpq_mat_init(x, n, 1);
  const bool regular = fmpq_mat_solve_fmpz_mat_dixon(x, scaled.a.get(), scaled.b.get()) != 0;
  std::vector<mpq_class> solution;
  if (regular) {
    for (int r = 0; r < n; ++r) {
      mpq_class value;
      fmpq_get_mpq(value.get_mpq_t(), fmpq_mat_entry(x, r, 0));
      solution.push_back(std::move(value));
    }
  }
  fmpq_mat_clear(x);
  if (!regular) {
    result.rank = static_cast<int>(fmpz_mat_rank(scaled.a.get()));
    // An equation that the others' combination leaves 0 = b, b non-zero,
    // raises the rank of [A | b] above that of A.
    Matrix augmented(n, n + 1);
    fmpz_mat_concat_horizontal(augmented.get(), scaled.a.get(), scaled.b.get());
    result.augmented_rank = static_cast<int>(fmpz_mat_rank(augmented.get()));
    control.SetProgress(1.0);
    return result;
  }
  result.rank = n;
  result.augmented_rank = n;
  result.solution = std::move(solution);
  if (parts == SolutionParts::kSolutionAndRanks) {
    control.SetProgress(1.0);
    return result;
  }
  const long blocks = (n + kInverseColumnsAtOnce - 1) / kInverseColumnsAtOnce;
  control.SetProgress(1.0 / static_cast<double>(blocks + 1));
  SolutionEnd end = SolutionEnd::kComplete;
  const std::optional<mpq_class> inverse = NormOfInverse(scaled, determinant_bits, control, end);
  if (!inverse) {
    result.end = end;
    return result;
  }
  result.exact_condition = NormOfCoefficients(stored) * *inverse;
  result.condition = ToDouble(*result.exact_condition);
  return result;
}

}  // namespace exact
