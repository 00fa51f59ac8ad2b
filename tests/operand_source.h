#pragma once

// Operands for testing Extended's operations, drawn as floating-point test
// generators draw them: every class of double (zeros, subnormals, the
// extremes, long runs of ones and zeros, random bit patterns) and operands
// built so that the exact result lies on a tie at the rounding place or one
// unit beside it. Always finite; the same seed gives the same operands.

#include <cstdint>
#include <random>
#include <utility>

#include "runtime/extended.h"

namespace testing_support {

class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  double AnyDouble();
  std::pair<double, double> ProductOperands();
  // The divisor may be zero.
  std::pair<double, double> QuotientOperands();
  std::pair<double, runtime::Extended> DifferenceOperands();
  runtime::Extended StoredValue();

 private:
  std::uint64_t Bits() { return random_(); }
  // A whole number in [low, high].
  int Between(int low, int high) {
    return low + static_cast<int>(Bits() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool Sometimes(int percent) { return Between(1, 100) <= percent; }
  bool Sign() { return (Bits() & 1) != 0; }

  std::uint64_t RunsOfBits();
  std::uint64_t Significand();
  std::uint64_t TiePattern(int width);
  double Extreme();
  double Normal(int min_exponent, int max_exponent);
  std::pair<double, double> ProductNearTie();
  std::pair<double, double> QuotientNearTie();
  runtime::Extended AlignedNearTie(double minuend);
  runtime::Extended NearlyEqual(double minuend);
  runtime::Extended Residue(double minuend);
  runtime::Extended Product();
  runtime::Extended StoreNearTie();

  std::mt19937_64 random_;
};

}  // namespace testing_support
