#pragma once

// Exact fractions (GMP's mpq_class, always in lowest terms) and the values
// of the program that they stand for exactly.

#include <gmpxx.h>

#include <cstddef>
#include <string>

#include "runtime/extended.h"

namespace exact {

// Every finite double and every Extended is a fraction whose denominator is
// a power of two, so these lose nothing.
mpq_class FromDouble(double value);
mpq_class FromExtended(runtime::Extended value);

// The whole number nearest to value >= 0, a tie to the even one.
mpz_class NearestInteger(const mpq_class& value);

// "P/Q" in lowest terms with Q > 0, or "P" alone when Q = 1.
std::string FractionText(const mpq_class& value);

// The bytes allocated for the value's digits, for keeping a calculation
// within a memory bound.
std::size_t BytesOf(const mpq_class& value);
std::size_t BytesOf(const mpz_class& value);

}  // namespace exact
