#include "exact/error_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "exact/fractions.h"

namespace exact {

namespace {

constexpr long kSmallestUlpExponent = -1074;

// e with 2^e <= |numerator| / denominator < 2^(e + 1), for a non-zero
// numerator and a positive denominator, in any terms.
long BinaryExponent(const mpz_class& numerator, const mpz_class& denominator) {
  const long bits = static_cast<long>(mpz_sizeinbase(numerator.get_mpz_t(), 2)) -
                    static_cast<long>(mpz_sizeinbase(denominator.get_mpz_t(), 2));
  mpz_class magnitude = abs(numerator);
  mpz_class scaled = denominator;
  if (bits >= 0) {
    scaled <<= static_cast<mp_bitcnt_t>(bits);
  } else {
    magnitude <<= static_cast<mp_bitcnt_t>(-bits);
  }
  return magnitude >= scaled ? bits : bits - 1;
}

// The same for a non-zero value.
long BinaryExponent(const mpq_class& value) {
  return BinaryExponent(value.get_num(), value.get_den());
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

double UlpDistance(const mpq_class& held, const mpz_class& numerator,
                   const mpz_class& denominator) {
  // held - exact = x / y, y > 0.
  const mpz_class x = held.get_num() * denominator - numerator * held.get_den();
  if (sgn(x) == 0) return 0.0;
  const mpz_class y = held.get_den() * denominator;
  long ulp_exponent = kSmallestUlpExponent;
  if (sgn(numerator) != 0) {
    ulp_exponent = std::max(BinaryExponent(numerator, denominator) - 52, kSmallestUlpExponent);
  }
  // |x| / y / 2^ulp_exponent as a whole number of at least 57 bits, its
  // last bit set where a remainder was cut off (enough to round once).
  const long shift = 57 - (static_cast<long>(mpz_sizeinbase(x.get_mpz_t(), 2)) -
                           static_cast<long>(mpz_sizeinbase(y.get_mpz_t(), 2)));
  mpz_class dividend = abs(x);
  mpz_class divisor = y;
  if (shift >= 0) {
    dividend <<= static_cast<mp_bitcnt_t>(shift);
  } else {
    divisor <<= static_cast<mp_bitcnt_t>(-shift);
  }
  mpz_class quotient;
  mpz_class remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(),
              divisor.get_mpz_t());
  quotient <<= 1;
  if (sgn(remainder) != 0) quotient += 1;
  // quotient x 2^(-shift - 1 - ulp_exponent), rounded to 53 bits, ties to even.
  const long dropped = static_cast<long>(mpz_sizeinbase(quotient.get_mpz_t(), 2)) - 53;
  const long scale = dropped - shift - 1 - ulp_exponent;
  if (scale + 52 < -1022) {
    // Among the subnormals the double keeps fewer bits: the exact way.
    mpq_class exact(numerator, denominator);
    exact.canonicalize();
    return UlpDistance(held, exact);
  }
  mpz_class kept = quotient >> static_cast<mp_bitcnt_t>(dropped);
  const mpz_class low = quotient - (kept << static_cast<mp_bitcnt_t>(dropped));
  const mpz_class half = mpz_class(1) << static_cast<mp_bitcnt_t>(dropped - 1);
  if (low > half || (low == half && mpz_odd_p(kept.get_mpz_t()))) kept += 1;
  const double magnitude =
      std::ldexp(kept.get_d(), static_cast<int>(std::clamp(scale, -2000L, 2000L)));
  return sgn(x) < 0 ? -magnitude : magnitude;
}

std::optional<double> RelativeError(const mpq_class& held, const mpq_class& exact) {
  if (sgn(exact) == 0) return std::nullopt;
  return ToDouble(mpq_class(abs(held - exact) / abs(exact)));
}

}  // namespace exact
