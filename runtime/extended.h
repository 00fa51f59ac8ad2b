#pragma once

// Arithmetic with a 64-bit significand, narrowed to double only when stored.
//
// On x86-64 with GCC, long double is the x87 extended format, and the x87
// unit runs at 64-bit precision with round-to-nearest-even unless someone
// changes its control word: exactly the arithmetic the program needs. Any
// other long double would compute different digits, so the build refuses it.

#include <cfloat>
#include <cmath>

#include "failures.h"

namespace runtime {

using Extended = long double;

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the x87 extended format (64-bit significand)");

// Rounds an intermediate result to the double it is stored as. A finite value
// that rounds beyond the range of a double is the overflow failure; values too
// small for a double underflow silently, to a subnormal or zero.
inline double StoreDouble(Extended value) {
  const double stored = static_cast<double>(value);
  if (std::isinf(stored) && !std::isinf(value)) throw EOverflow();
  return stored;
}

// Division as the floating-point environment performs it: a non-zero value
// divided by zero and zero divided by zero are failures, never infinities or
// NaNs.
inline Extended Divide(Extended dividend, Extended divisor) {
  if (divisor == 0) {
    if (dividend == 0 || std::isnan(dividend)) throw EInvalidOp();
    throw EZeroDivide();
  }
  return dividend / divisor;
}

}  // namespace runtime
