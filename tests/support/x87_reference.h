#pragma once

// The hardware's x87 long double as a reference for Extended, in tests only.
// Every value of one is a value of the other, so both directions are exact.

#include <cmath>
#include <cstdint>

#include "runtime/extended.h"

namespace testing_support {

inline long double ToLongDouble(runtime::Extended value) {
  const long double magnitude =
      std::ldexp(static_cast<long double>(value.Significand()), value.Exponent() - 63);
  return value.IsNegative() ? -magnitude : magnitude;
}

inline runtime::Extended ToExtended(long double value) {
  if (value == 0) return runtime::Extended::FromParts(std::signbit(value), 0, 0);
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return runtime::Extended::FromParts(std::signbit(value), exponent - 1, significand);
}

}  // namespace testing_support
