#pragma once

// The number text of an exact fraction: the same 15 significant digits and
// layout as every number the program shows (18 digits rounded to nearest,
// ties to even, then half-up to 15), taken from the fraction itself rather
// than from a rounded binary value.

#include <gmpxx.h>

#include <string>

namespace exact {

// `count` (1 or more) significant digits of |value| != 0, rounded once to
// nearest, a tie to the even digit: |value| ~ d1.d2d3... x 10^exponent.
struct DecimalDigits {
  std::string digits;
  long exponent = 0;
};
DecimalDigits SignificantDigits(const mpq_class& value, int count);

std::string NumberText(const mpq_class& value);

}  // namespace exact
