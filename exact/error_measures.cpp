#include "exact/error_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "exact/fractions.h"

namespace exact {

namespace {

constexpr long kSmallestUlpExponent = -1074;

// e with 2^e <= |value| < 2^(e + 1), for a non-zero value.
long BinaryExponent(const mpq_class& value) {
  long exponent = static_cast<long>(mpz_sizeinbase(value.get_num_mpz_t(), 2)) -
                  static_cast<long>(mpz_sizeinbase(value.get_den_mpz_t(), 2));
  // The bit lengths put it within one: compare with 2^exponent.
  mpq_class power = 1;
  if (exponent >= 0) {
    mpq_mul_2exp(power.get_mpq_t(), power.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
  } else {
    mpq_div_2exp(power.get_mpq_t(), power.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
  }
  if (abs(value) < power) --exponent;
  return exponent;
}

mpq_class TimesPowerOfTwo(const mpq_class& value, long exponent) {
  mpq_class result;
  if (exponent >= 0) {
    mpq_mul_2exp(result.get_mpq_t(), value.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
  } else {
    mpq_div_2exp(result.get_mpq_t(), value.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
  }
  return result;
}

}  // namespace

double ToDouble(const mpq_class& value) {
  if (sgn(value) == 0) return 0.0;
  const long exponent = BinaryExponent(value);
  const double infinity = std::numeric_limits<double>::infinity();
  if (exponent > 1023) return sgn(value) < 0 ? -infinity : infinity;
  // The weight of the last bit a double keeps there: 53 bits, fewer among
  // the subnormals. GMP's own conversion cuts instead of rounding.
  const long last_bit = std::max(exponent - 52, kSmallestUlpExponent);
  const mpz_class bits = NearestInteger(TimesPowerOfTwo(abs(value), -last_bit));
  // At most 2^53, so exact; the scaling overflows to infinity only where
  // the rounding carried past the largest double.
  const double magnitude = std::ldexp(bits.get_d(), static_cast<int>(last_bit));
  return sgn(value) < 0 ? -magnitude : magnitude;
}

double UlpDistance(const mpq_class& held, const mpq_class& exact) {
  const mpq_class difference = held - exact;
  if (sgn(difference) == 0) return 0.0;
  long ulp_exponent = kSmallestUlpExponent;
  if (sgn(exact) != 0) ulp_exponent = std::max(BinaryExponent(exact) - 52, kSmallestUlpExponent);
  return ToDouble(TimesPowerOfTwo(difference, -ulp_exponent));
}

std::optional<double> RelativeError(const mpq_class& held, const mpq_class& exact) {
  if (sgn(exact) == 0) return std::nullopt;
  return ToDouble(mpq_class(abs(held - exact) / abs(exact)));
}

}  // namespace exact
