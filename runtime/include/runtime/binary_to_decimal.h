#pragma once

// The leading decimal digits of an extended value, for FloatToStr and for
// texts with more or fewer digits.

#include <cassert>
#include <cstdint>

#include "runtime/extended.h"

namespace runtime {

struct EighteenDigits {
  char digits[18];
  int exponent;  // value = d1.d2d3... x 10^exponent
};

// The 18 significant digits of a positive magnitude, rounded to nearest with
// ties to even, exactly, for every value of the extended range.
EighteenDigits EighteenDigitsOf(Extended magnitude);

// The most significant digits SignificantDigitsOf gives.
inline constexpr int kMaxSignificantDigits = 18;

struct SignificantDigits {
  char digits[kMaxSignificantDigits];  // the first `count` of them
  int count;
  int exponent;  // value = d1.d2d3... x 10^exponent
};

// The first `count` (1 to kMaxSignificantDigits) significant digits of a
// positive magnitude, rounded once from its exact value: to nearest, and a
// value exactly halfway between two takes the one whose last digit is even.
// EighteenDigitsOf is this for 18.
SignificantDigits SignificantDigitsOf(Extended magnitude, int count);

// The exponents DecimalExponentOfPowerOfTwo serves: the extended range's
// (kMinSubnormalExponent to kMaxExponent) with room to spare.
inline constexpr int kMaxPowerOfTwoExponent = 32768;
static_assert(kMaxPowerOfTwoExponent >= Extended::kMaxExponent &&
              kMaxPowerOfTwoExponent >= -Extended::kMinSubnormalExponent);

// floor(log10(2^binary_exponent)), that is the k with 10^k <= 2^binary_exponent
// < 10^(k+1), in exact integer arithmetic: binary_exponent x floor(log10(2) x 2^31)
// / 2^31, rounded down, which is exact for |binary_exponent| <= 32768 (checked
// for each of them by the tests). binary_exponent x the factor stays below 2^45.
constexpr int DecimalExponentOfPowerOfTwo(int binary_exponent) {
  assert(binary_exponent >= -kMaxPowerOfTwoExponent && binary_exponent <= kMaxPowerOfTwoExponent);
  constexpr std::int64_t kLog10Of2Times2To31 = 646'456'993;
  // >> of a negative number rounds down (C++20).
  return static_cast<int>((binary_exponent * kLog10Of2Times2To31) >> 31);
}

}  // namespace runtime
