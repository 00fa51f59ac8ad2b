#include "runtime/extended.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <utility>

#include "round_to_extended.h"
#include "runtime/rounding.h"
#include "runtime/uint128.h"

// Every operand here is a finite double, or a product or quotient of two
// (see extended.h), so no exponent comes near the ends of the extended range
// or of int32: no result here overflows or underflows the extended format
// (RoundInRange asserts it).

namespace runtime {

namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// RoundToExtended for the results here, which never leave the extended range.
inline Extended RoundInRange(bool negative, std::int64_t unit_exponent, std::uint64_t rounded_down,
                             Rest rest) {
  Extended result;
  [[maybe_unused]] const bool in_range =
      RoundToExtended(negative, unit_exponent, rounded_down, rest, result);
  assert(in_range);
  return result;
}

// exact x 2^(exponent - 127), exact.high normalized, rounded to 64 bits: the
// low half is what the rounding drops.
inline Extended RoundExact(bool negative, std::int32_t exponent, Uint128 exact) {
  assert(exact.high >= kTopBit);
  return RoundInRange(negative, std::int64_t{exponent} - 63, exact.high, RestOfFraction(exact.low));
}

// significand x 2^64 / 2^shift in 128 bits; bits shifted out beyond them are
// kept as a sticky 1 in the lowest place ("jamming"), far below where any
// sum or difference is rounded, so the rounding still sees them.
Uint128 ShiftRightJam(std::uint64_t significand, std::int32_t shift) {
  assert(shift >= 0);
  if (shift == 0) return {significand, 0};
  if (shift < 64) return {significand >> shift, significand << (64 - shift)};
  if (shift == 64) return {0, significand};
  if (shift < 128) {
    const bool lost = (significand << (128 - shift)) != 0;
    return {0, (significand >> (shift - 64)) | (lost ? 1 : 0)};
  }
  return {0, 1};
}

bool MagnitudeBelow(Extended a, Extended b) {
  if (a.Exponent() != b.Exponent()) return a.Exponent() < b.Exponent();
  return a.Significand() < b.Significand();
}

// x + y for non-zero x and y with |x| >= |y|.
Extended AddMagnitudes(Extended x, Extended y) {
  assert(!x.IsZero() && !y.IsZero() && !MagnitudeBelow(x, y));
  const std::int32_t distance = x.Exponent() - y.Exponent();
  const Uint128 small = ShiftRightJam(y.Significand(), distance);
  if (x.IsNegative() == y.IsNegative()) {
    Uint128 sum{x.Significand() + small.high, small.low};
    if (sum.high >= x.Significand()) return RoundExact(x.IsNegative(), x.Exponent(), sum);
    // A carry out of the top: halve, keeping the lost bit sticky.
    sum = {(sum.high >> 1) | kTopBit, (sum.high << 63) | (sum.low >> 1) | (sum.low & 1)};
    return RoundExact(x.IsNegative(), x.Exponent() + 1, sum);
  }
  const Uint128 difference{x.Significand() - small.high - (small.low != 0 ? 1 : 0), 0 - small.low};
  // An exact cancellation is +0 when rounding to nearest, whatever the signs.
  if (difference.high == 0 && difference.low == 0) return Extended::FromParts(false, 0, 0);
  const int shift = difference.high != 0 ? std::countl_zero(difference.high)
                                         : 64 + std::countl_zero(difference.low);
  return RoundExact(x.IsNegative(), x.Exponent() - shift, difference << shift);
}

Extended Add(Extended x, Extended y) {
  if (y.IsZero()) {
    // Zeros of opposite signs sum to +0 when rounding to nearest.
    if (x.IsZero()) return Extended::FromParts(x.IsNegative() && y.IsNegative(), 0, 0);
    return x;
  }
  if (x.IsZero()) return y;
  if (MagnitudeBelow(x, y)) std::swap(x, y);
  return AddMagnitudes(x, y);
}

}  // namespace

Extended Multiply(double a, double b) {
  const Extended x = a;
  const Extended y = b;
  const bool negative = x.IsNegative() != y.IsNegative();
  if (x.IsZero() || y.IsZero()) return Extended::FromParts(negative, 0, 0);
  // Two 53-bit significands: the product is exact in 128 bits, in [2^126, 2^128).
  Uint128 product = MultiplyWide(x.Significand(), y.Significand());
  std::int32_t exponent = x.Exponent() + y.Exponent() + 1;
  if (product.high < kTopBit) {
    product = product << 1;
    --exponent;
  }
  return RoundExact(negative, exponent, product);
}

Extended Divide(double dividend, double divisor) {
  const Extended x = dividend;
  const Extended y = divisor;
  if (y.IsZero()) {
    if (x.IsZero()) throw EInvalidOp();
    throw EZeroDivide();
  }
  const bool negative = x.IsNegative() != y.IsNegative();
  if (x.IsZero()) return Extended::FromParts(negative, 0, 0);
  assert(x.Significand() >= kTopBit && y.Significand() >= kTopBit);
  // The ratio of the significands lies in (1/2, 2): the dividend is scaled
  // by 2^63 or 2^64 so that the integer quotient has exactly 64 bits.
  std::int32_t exponent = x.Exponent() - y.Exponent();
  Uint128 scaled{x.Significand(), 0};
  if (x.Significand() >= y.Significand()) {
    scaled = {x.Significand() >> 1, x.Significand() << 63};
  } else {
    --exponent;
  }
  std::uint64_t remainder = 0;
  const std::uint64_t quotient = DivideWide(scaled, y.Significand(), remainder);
  return RoundInRange(negative, std::int64_t{exponent} - 63, quotient,
                      RestOf(remainder, y.Significand()));
}

Extended Subtract(double minuend, Extended subtrahend) { return Add(minuend, -subtrahend); }

double StoreDouble(Extended value) {
  constexpr std::int32_t kBias = 1023;
  constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << 52;
  const std::uint64_t sign = value.IsNegative() ? kTopBit : 0;
  if (value.IsZero()) return std::bit_cast<double>(sign);
  if (value.Exponent() > kBias) throw EOverflow();
  // A subnormal double shares the smallest normal exponent and keeps fewer
  // bits, so it is rounded further right, straight from the 64-bit
  // significand: rounding to 53 bits first could round twice.
  const std::int32_t biased = std::max(value.Exponent() + kBias, 1);
  const int shift = std::min(11 + biased - (value.Exponent() + kBias), 65);
  const Uint128 significand{value.Significand()};
  std::uint64_t rounded = (significand >> shift).low;
  rounded += RoundingIncrement(rounded, RestBelow(significand, shift));
  // The rounded significand's leading bit adds one to the exponent field
  // below it; a rounding up to the next power of two (or from the largest
  // subnormal to the smallest normal) carries on into it by itself.
  const std::uint64_t bits = (static_cast<std::uint64_t>(biased - 1) << 52) + rounded;
  if (bits >= kInfinityBits) throw EOverflow();
  return std::bit_cast<double>(sign | bits);
}

}  // namespace runtime
