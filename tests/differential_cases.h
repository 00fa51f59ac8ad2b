#pragma once

// Random cases for the differential test of the number conversions, drawn
// from every shape where a converter can go wrong.

#include <random>
#include <string>

#include "runtime/extended.h"

namespace testing_support {

// A valid number text in the C locale's syntax, which both StrToFloat and the
// C library read: short and long digit strings, texts on and next to the
// halfway points between extended values, and values near the ends of the
// range, the subnormal range included.
std::string RandomNumberText(std::mt19937_64& random);

// An extended value of any class: the whole exponent range, the short path's
// range, doubles, exact ties at 18 digits, neighbours of powers of ten, and
// the extremes.
runtime::Extended RandomExtended(std::mt19937_64& random);

}  // namespace testing_support
