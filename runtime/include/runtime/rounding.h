#pragma once

// Rounding to nearest with ties to even, the one rounding of the runtime:
// every result is first formed rounded down, together with how the part it
// dropped compares with half a unit of its last place (its Rest), and then
// RoundsUp decides. The arithmetic, the number reading and the number writing
// all round this way.

#include <cassert>
#include <cstdint>

namespace runtime {

enum class Rest { kZero, kBelowHalf, kHalf, kAboveHalf };

// The rest of a division: remainder / divisor, remainder < divisor.
constexpr Rest RestOf(std::uint64_t remainder, std::uint64_t divisor) {
  assert(remainder < divisor);
  if (remainder == 0) return Rest::kZero;
  const std::uint64_t to_next = divisor - remainder;  // no overflow, unlike 2 x remainder
  return remainder < to_next    ? Rest::kBelowHalf
         : remainder == to_next ? Rest::kHalf
                                : Rest::kAboveHalf;
}

constexpr bool RoundsUp(std::uint64_t rounded_down, Rest rest) {
  return rest == Rest::kAboveHalf || (rest == Rest::kHalf && (rounded_down & 1) != 0);
}

}  // namespace runtime
