#pragma once

// Arithmetic with a 64-bit significand, narrowed to double only when stored.
//
// On x86-64 with GCC, long double is the x87 extended format: with the x87
// unit at 64-bit precision and round-to-nearest-even (ExtendedPrecision makes
// sure of both), exactly the arithmetic the program needs. Any other long
// double would compute different digits, so the build refuses it.

#include <fpu_control.h>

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

// Runs the x87 unit at 64-bit precision with rounding to nearest for as long
// as it lives, whatever another part of the process set, and puts the
// previous setting back afterwards. Every calculation runs inside one.
class ExtendedPrecision {
 public:
  ExtendedPrecision() {
    _FPU_GETCW(saved_);
    fpu_control_t wanted =
        (saved_ & ~(kPrecisionMask | kRoundingMask)) | _FPU_EXTENDED | _FPU_RC_NEAREST;
    _FPU_SETCW(wanted);
  }
  ~ExtendedPrecision() { _FPU_SETCW(saved_); }
  ExtendedPrecision(const ExtendedPrecision&) = delete;
  ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;

 private:
  static constexpr fpu_control_t kPrecisionMask = 0x300;
  static constexpr fpu_control_t kRoundingMask = 0xC00;
  fpu_control_t saved_;
};

}  // namespace runtime
