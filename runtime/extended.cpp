// TEMPORARY BRIDGE: the operations on the hardware long double, until the
// integer implementation lands. Nothing else may depend on this file's insides.
#include "extended.h"

#include <fpu_control.h>

#include <cmath>

namespace runtime {

namespace {

class X87Precision {
 public:
  X87Precision() {
    _FPU_GETCW(saved_);
    fpu_control_t wanted = (saved_ & ~fpu_control_t{0xF00}) | _FPU_EXTENDED | _FPU_RC_NEAREST;
    _FPU_SETCW(wanted);
  }
  ~X87Precision() { _FPU_SETCW(saved_); }

 private:
  fpu_control_t saved_;
};

long double ToLong(Extended value) {
  long double magnitude = std::ldexp(static_cast<long double>(value.Significand()), value.Exponent() - 63);
  return value.IsNegative() ? -magnitude : magnitude;
}

Extended FromLong(long double value) {
  if (value == 0) return Extended::FromParts(std::signbit(value), 0, 0);
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return Extended::FromParts(std::signbit(value), exponent - 1, significand);
}

}  // namespace

Extended Multiply(double a, double b) {
  const X87Precision precision;
  return FromLong(static_cast<long double>(a) * b);
}

Extended Divide(double dividend, double divisor) {
  if (divisor == 0) {
    if (dividend == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  const X87Precision precision;
  return FromLong(static_cast<long double>(dividend) / divisor);
}

Extended Subtract(double minuend, Extended subtrahend) {
  const X87Precision precision;
  return FromLong(minuend - ToLong(subtrahend));
}

double StoreDouble(Extended value) {
  const double stored = static_cast<double>(ToLong(value));
  if (std::isinf(stored)) throw EOverflow();
  return stored;
}

long double BridgeToLong(Extended value) { return ToLong(value); }
Extended BridgeFromLong(long double value) { return FromLong(value); }

}  // namespace runtime
