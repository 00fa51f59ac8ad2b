#pragma once

// Rounding to nearest with ties to even, the one rounding of the runtime:
// every result is first formed rounded down, together with what it dropped
// below its last place (its Rest), and RoundsUp then decides. The arithmetic,
// the number reading and the number writing all round this way, as the
// integer floating-point libraries do (a significand and its "extra" word).

#include <cassert>
#include <cstdint>

namespace runtime {

// What a rounding dropped, as a fraction of the last place kept, in 64 bits:
// the top bit is worth a half, the bits below it are the dropped bits that
// follow, the last of them a sticky 1 when any bit further down was set.
// Only its order against a half counts, so the four named values stand for
// every rest there is; the others come from dropped bits taken as they are.
enum class Rest : std::uint64_t {
  kZero = 0,
  kBelowHalf = 1,
  kHalf = std::uint64_t{1} << 63,
  kAboveHalf = (std::uint64_t{1} << 63) | 1,
};

// The rest whose fraction of the last place is the given 64 bits.
constexpr Rest RestOfFraction(std::uint64_t fraction) { return static_cast<Rest>(fraction); }

// The rest of a division: remainder / divisor, remainder < divisor.
constexpr Rest RestOf(std::uint64_t remainder, std::uint64_t divisor) {
  assert(remainder < divisor);
  if (remainder == 0) return Rest::kZero;
  const std::uint64_t to_next = divisor - remainder;  // no overflow, unlike 2 x remainder
  return remainder < to_next    ? Rest::kBelowHalf
         : remainder == to_next ? Rest::kHalf
                                : Rest::kAboveHalf;
}

// Whether rounded_down, with its rest, rounds up: above a half, or a half
// with an odd last place (ties to even).
constexpr bool RoundsUp(std::uint64_t rounded_down, Rest rest) {
  return rest > Rest::kHalf || (rest == Rest::kHalf && (rounded_down & 1) != 0);
}

// The same as 0 or 1, formed without a branch, for where the rest is as good
// as random (a double's dropped bits).
constexpr std::uint64_t RoundingIncrement(std::uint64_t rounded_down, Rest rest) {
  return static_cast<std::uint64_t>(rest > Rest::kHalf) |
         (static_cast<std::uint64_t>(rest == Rest::kHalf) & rounded_down);
}

}  // namespace runtime
