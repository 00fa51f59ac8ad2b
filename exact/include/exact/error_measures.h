#pragma once

// How far a value the program holds is from the exact one.

#include <gmpxx.h>

#include <optional>

namespace exact {

// (held - exact) / ulp, where ulp is the spacing of doubles at the exact
// value: 2^(e - 52) for 2^e <= |exact| < 2^(e + 1), and never less than
// 2^-1074, the spacing of the subnormals (so also where the exact value is
// 0). A double correctly rounded from the exact value is within 0.5.
// Infinite where the quotient passes the range of a double.
double UlpDistance(const mpq_class& held, const mpq_class& exact);
// The same of exact = numerator / denominator in any terms (denominator >
// 0), without reducing it: the same number, for a fraction whose common
// factors would cost more to take out than the distance itself.
double UlpDistance(const mpq_class& held, const mpz_class& numerator, const mpz_class& denominator);

// |held - exact| / |exact|; nothing where the exact value is 0.
std::optional<double> RelativeError(const mpq_class& held, const mpq_class& exact);

// The nearest double (ties to even, subnormals as IEEE 754 has them); an
// infinity past the largest double, where the rounding would overflow.
double ToDouble(const mpq_class& value);

}  // namespace exact
