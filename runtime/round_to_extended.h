#pragma once

// The last step of every operation and of every text read: a result formed
// rounded down, with its Rest, becomes an Extended.

#include <bit>
#include <cassert>
#include <cstdint>

#include "runtime/extended.h"
#include "runtime/rounding.h"

namespace runtime {

// rounded_down x 2^unit_exponent, and the rest dropped below its last place,
// rounded to nearest with ties to even. rounded_down need not be normalized:
// a value in the extended format's subnormal range has fewer significant
// bits, and zero stays zero (of the given sign). The last place must lie
// within the range (unit_exponent + 63 <= Extended::kMaxExponent), so only a
// rounding up out of 64 bits can leave it: then the result is false, and
// result is left alone.
inline bool RoundToExtended(bool negative, std::int64_t unit_exponent, std::uint64_t rounded_down,
                            Rest rest, Extended& result) {
  constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
  assert(unit_exponent + 63 <= Extended::kMaxExponent);
  const auto top_exponent = static_cast<std::int32_t>(unit_exponent + 63);
  const std::uint64_t q = rounded_down + (RoundsUp(rounded_down, rest) ? 1 : 0);
  // Every result of the arithmetic, and most of those read, arrive
  // normalized and stay so.
  if (q >= kTopBit) {
    result = Extended::FromParts(negative, top_exponent, q);
    return true;
  }
  if (q < rounded_down) {
    // Carried out of 64 bits: 2^64 units are 2^63 units one place higher.
    if (top_exponent == Extended::kMaxExponent) return false;
    result = Extended::FromParts(negative, top_exponent + 1, kTopBit);
    return true;
  }
  if (q == 0) {
    result = Extended::FromParts(negative, 0, 0);
    return true;
  }
  const int leading = std::countl_zero(q);
  result = Extended::FromParts(negative, top_exponent - leading, q << leading);
  return true;
}

}  // namespace runtime
