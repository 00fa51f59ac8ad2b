#pragma once

// Arithmetic with a 64-bit significand, narrowed to double only when stored.
//
// Extended is the program's own number: a sign, a binary exponent and a
// 64-bit significand, over the exponent range of the x87 extended format.
// Every operation the calculation needs is written here in plain integer
// code and rounded once, to nearest with ties to even, at 64 bits, so the
// digits come out the same on every CPU and compiler.
//
// The calculation's operands are always doubles (the store holds doubles),
// so a product, a quotient or a difference of them is never beyond the
// extended range (|a * b| < 2^2048, |a / b| < 2^2098, nothing below 2^-2148
// except zero): no operation here needs infinities, NaNs or subnormals.

#include <bit>
#include <cassert>
#include <cstdint>

#include "runtime/failures.h"

namespace runtime {

// value = (-1)^negative x significand x 2^(exponent - 63). A non-zero value
// is always normalized (the significand's top bit set), so 2^exponent <=
// |value| < 2^(exponent + 1). Zero has a zero significand and keeps its sign.
class Extended {
 public:
  // The exponents of the x87 extended format: its largest finite value is
  // just below 2^(kMaxExponent + 1); its smallest subnormal is
  // 2^kMinSubnormalExponent, which here is held normalized.
  static constexpr std::int32_t kMaxExponent = 16383;
  static constexpr std::int32_t kMinNormalExponent = -16382;
  static constexpr std::int32_t kMinSubnormalExponent = -16445;

  constexpr Extended() = default;

  // Exact, so implicit: every double is an Extended.
  Extended(double value) {  // NOLINT(google-explicit-constructor)
    const auto bits = std::bit_cast<std::uint64_t>(value);
    negative_ = (bits >> 63) != 0;
    const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) {
      if (fraction == 0) return;
      // A subnormal double: normalize its fraction.
      const int shift = std::countl_zero(fraction);
      significand_ = fraction << shift;
      exponent_ = -1074 + 63 - shift;
      return;
    }
    // Infinities and NaNs never reach the calculation: a stored value is
    // always finite.
    significand_ = (fraction | (std::uint64_t{1} << 52)) << 11;
    exponent_ = biased - 1023;
  }

  // A value already rounded to 64 bits; significand must be normalized or 0.
  static constexpr Extended FromParts(bool negative, std::int32_t exponent,
                                      std::uint64_t significand) {
    assert(significand == 0 || significand >> 63 == 1);
    Extended value;
    value.negative_ = negative;
    value.exponent_ = significand == 0 ? 0 : exponent;
    value.significand_ = significand;
    return value;
  }

  constexpr bool IsNegative() const { return negative_; }
  constexpr bool IsZero() const { return significand_ == 0; }
  constexpr std::int32_t Exponent() const { return exponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }

  constexpr Extended Magnitude() const { return FromParts(false, exponent_, significand_); }
  constexpr Extended operator-() const { return FromParts(!negative_, exponent_, significand_); }

  // Equal values compare equal; +0 and -0 are equal, as in IEEE 754.
  friend constexpr bool operator==(Extended a, Extended b) {
    if (a.IsZero() || b.IsZero()) return a.IsZero() && b.IsZero();
    return a.negative_ == b.negative_ && a.exponent_ == b.exponent_ &&
           a.significand_ == b.significand_;
  }

 private:
  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = 0;
  bool negative_ = false;
};

// a x b, rounded once to 64 bits.
Extended Multiply(double a, double b);

// dividend / divisor, rounded once to 64 bits. A non-zero value divided by
// zero is the zero-division failure, zero by zero the invalid operation:
// never an infinity or a NaN.
Extended Divide(double dividend, double divisor);

// minuend - subtrahend, rounded once to 64 bits.
Extended Subtract(double minuend, Extended subtrahend);

// Rounds an intermediate result to the double it is stored as (nearest,
// ties to even; subnormals and signed zeros as IEEE 754 has them). A value
// that rounds beyond the range of a double is the overflow failure; values
// too small for a double underflow silently, to a subnormal or zero.
double StoreDouble(Extended value);

}  // namespace runtime
