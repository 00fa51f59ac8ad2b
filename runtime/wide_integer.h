#pragma once

// The two 128-bit steps the 64-bit-significand arithmetic needs, in standard
// C++ on 64-bit words (no compiler's 128-bit type): the full product of two
// words, and the division of a 128-bit value by a word.

#include <cstdint>

namespace runtime {

// high x 2^64 + low.
struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

struct WideQuotient {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
};

constexpr Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xFFFFFFFF;
  const std::uint64_t low_low = (a & kLow32) * (b & kLow32);
  const std::uint64_t low_high = (a & kLow32) * (b >> 32);
  const std::uint64_t high_low = (a >> 32) * (b & kLow32);
  const std::uint64_t high_high = (a >> 32) * (b >> 32);
  // Three numbers below 2^32 each: the sum cannot overflow.
  const std::uint64_t middle = (low_low >> 32) + (low_high & kLow32) + (high_low & kLow32);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & kLow32)};
}

namespace wide_detail {

// (top x 2^32 + digit) / divisor for top < divisor, so the quotient is one
// 32-bit digit. The estimate from the divisor's upper half is corrected as in
// Knuth's Algorithm D; every product stays below 2^64.
constexpr WideQuotient DivideStep(std::uint64_t top, std::uint64_t digit, std::uint64_t divisor) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::uint64_t divisor_high = divisor >> 32;
  const std::uint64_t divisor_low = divisor & (kBase - 1);
  std::uint64_t estimate = top / divisor_high;
  std::uint64_t estimate_rest = top - estimate * divisor_high;
  while (estimate >= kBase || estimate * divisor_low > (estimate_rest << 32) + digit) {
    --estimate;
    estimate_rest += divisor_high;
    if (estimate_rest >= kBase) break;
  }
  // The true remainder is below the divisor, so arithmetic modulo 2^64 gives it.
  return {estimate, (top << 32) + digit - estimate * divisor};
}

}  // namespace wide_detail

// (high x 2^64 + low) / divisor. The divisor must have its top bit set and
// exceed high, so that the quotient fits in 64 bits.
constexpr WideQuotient DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
  const WideQuotient upper = wide_detail::DivideStep(high, low >> 32, divisor);
  const WideQuotient lower = wide_detail::DivideStep(upper.remainder, low & 0xFFFFFFFF, divisor);
  return {(upper.quotient << 32) | lower.quotient, lower.remainder};
}

}  // namespace runtime
