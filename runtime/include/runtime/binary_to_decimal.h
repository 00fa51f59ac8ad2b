#pragma once

// The leading decimal digits of an extended value, for FloatToStr.

#include "runtime/extended.h"

namespace runtime {

struct EighteenDigits {
  char digits[18];
  int exponent;  // value = d1.d2d3... x 10^exponent
};

// The 18 significant digits of a positive magnitude, rounded to nearest with
// ties to even, exactly, for every value of the extended range.
EighteenDigits EighteenDigitsOf(Extended magnitude);

}  // namespace runtime
