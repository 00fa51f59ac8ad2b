#include "output_estimate.h"

#include <algorithm>
#include <cmath>

#include "exact/exact_matrix.h"

namespace tools {

namespace {

// A step's line without exact values (its 64-bit values as text and hex),
// and what an ulp distance adds to each value.
constexpr double kLineBytes = 250;
constexpr double kUlpsBytes = 25;
// A fraction at stage i is about kFractionBytesPerBit x b x i^kGrowth
// characters long, b the mean bits of the stored numbers as whole numbers.
constexpr double kFractionBytesPerBit = 0.178;
constexpr double kGrowth = 1.8;

double MeanBits(const solver::EquationStore& stored) {
  const exact::StoredIntegers integers = exact::IntegersOf(stored);
  const int n = stored.VarCount;
  double bits = 0;
  for (int r = 1; r <= n; ++r) {
    for (int c = 0; c <= n; ++c) {
      const mpz_class& value = integers.matrix.Integer(c, r);
      if (sgn(value) != 0) bits += static_cast<double>(mpz_sizeinbase(value.get_mpz_t(), 2));
    }
  }
  return bits / (static_cast<double>(n) * (n + 1));
}

}  // namespace

std::uint64_t EstimatedBytes(const solver::EquationStore& stored, int last_stage,
                             ExactOutput output) {
  const int n = stored.VarCount;
  if (n <= 0) return 0;
  const int stages = std::min(last_stage, n);
  // Per stage: N - 1 pairs, each a line of two values and N + 1 lines of three.
  const double lines_per_stage = (n - 1) * (n + 2.0);
  const double values_per_stage = (n - 1) * (3.0 * (n + 1) + 2);
  const double bits = output == ExactOutput::kFractions ? MeanBits(stored) : 0;
  double bytes = 0;
  for (int i = 1; i <= stages; ++i) {
    bytes += lines_per_stage * kLineBytes;
    if (output == ExactOutput::kFractions) {
      bytes += values_per_stage * kFractionBytesPerBit * bits * std::pow(i, kGrowth);
    } else if (output == ExactOutput::kUlps) {
      bytes += values_per_stage * kUlpsBytes;
    }
  }
  return static_cast<std::uint64_t>(bytes);
}

std::string SizeText(std::uint64_t bytes) {
  // Whole numbers alone, so that no locale's decimal comma comes in.
  if (bytes >= 1'000'000'000) {
    const std::uint64_t tenths = (bytes + 50'000'000) / 100'000'000;
    return std::to_string(tenths / 10) + '.' + std::to_string(tenths % 10) + " GB";
  }
  return std::to_string((bytes + 500'000) / 1'000'000) + " MB";
}

}  // namespace tools
