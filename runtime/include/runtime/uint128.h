#pragma once

// An unsigned 128-bit integer of two 64-bit halves, with the few operations
// the shortest paths of number reading and writing need. Standard C++ has no
// 128-bit type, and the compilers' own is not everywhere.

#include <bit>
#include <cassert>
#include <cstdint>

#include "runtime/rounding.h"

namespace runtime {

struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  constexpr Uint128() = default;
  constexpr Uint128(std::uint64_t value) : low(value) {}  // NOLINT(google-explicit-constructor)
  constexpr Uint128(std::uint64_t high_half, std::uint64_t low_half)
      : high(high_half), low(low_half) {}

  constexpr int BitLength() const {
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
  }

  // 0 <= shift < 128, for both shifts.
  constexpr Uint128 operator<<(int shift) const {
    assert(shift >= 0 && shift < 128);
    if (shift == 0) return *this;
    if (shift >= 64) return {low << (shift - 64), 0};
    return {(high << shift) | (low >> (64 - shift)), low << shift};
  }
  constexpr Uint128 operator>>(int shift) const {
    assert(shift >= 0 && shift < 128);
    if (shift == 0) return *this;
    if (shift >= 64) return {0, high >> (shift - 64)};
    return {high >> shift, (low >> shift) | (high << (64 - shift))};
  }
  friend constexpr bool operator==(Uint128 a, Uint128 b) = default;
  friend constexpr bool operator<(Uint128 a, Uint128 b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  }
};

// How the bits of value below bit `bits` (0 < bits < 128) compare with half of 2^bits.
constexpr Rest RestBelow(Uint128 value, int bits) {
  assert(bits > 0 && bits < 128);
  if (bits <= 64) return RestOfFraction(value.low << (64 - bits));
  // The top 64 of the dropped bits, and a sticky 1 for any set below them.
  const Uint128 dropped = value << (128 - bits);
  return RestOfFraction(dropped.high | (dropped.low != 0 ? 1 : 0));
}

// The full product of two 64-bit numbers, from 32-bit pieces.
constexpr Uint128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xFFFFFFFFu;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFu;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t middle =
      (low_low >> 32) + (high_low & 0xFFFFFFFFu) + (low_high & 0xFFFFFFFFu);
  return {a_high * b_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFFu)};
}

// numerator / divisor and its remainder; the quotient must fit 64 bits, that
// is numerator.high < divisor (so divisor > 0). Long division in base 2^32:
// divisor and numerator are first shifted so that the divisor's top bit is
// set, which keeps each estimated quotient digit at most two too large.
constexpr std::uint64_t DivideWide(Uint128 numerator, std::uint64_t divisor,
                                   std::uint64_t& remainder) {
  assert(numerator.high < divisor);
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(divisor);
  const std::uint64_t d = divisor << shift;
  assert(d >> 63 == 1);
  const Uint128 n = numerator << shift;
  const std::uint64_t d_high = d >> 32;
  const std::uint64_t d_low = d & 0xFFFFFFFFu;
  const std::uint64_t n_low_high = n.low >> 32;
  const std::uint64_t n_low_low = n.low & 0xFFFFFFFFu;

  // One quotient digit of (top x 2^32 + next) / d, with top < d.
  auto digit = [&](std::uint64_t top, std::uint64_t next, std::uint64_t& rest) {
    std::uint64_t q = top / d_high;
    std::uint64_t r = top - q * d_high;
    while (q >= kBase || q * d_low > ((r << 32) | next)) {
      --q;
      r += d_high;
      if (r >= kBase) break;
    }
    rest = ((top << 32) | next) - q * d;
    return q;
  };
  std::uint64_t rest = 0;
  const std::uint64_t q_high = digit(n.high, n_low_high, rest);
  const std::uint64_t q_low = digit(rest, n_low_low, rest);
  remainder = rest >> shift;
  return (q_high << 32) | q_low;
}

}  // namespace runtime
