/*
 * Carries binary floating-point values into GMP fractions without loss, rounds fractions to whole
 * numbers, and reports their text and storage.
 */
#include "exact/fractions.h"

#include <cstdint>

namespace exact {

mpq_class FromDouble(double value) {
  mpq_class fraction;
  mpq_set_d(fraction.get_mpq_t(), value);  // exact for every finite double
  return fraction;
}

mpq_class FromExtended(runtime::Extended value) {
  if (value.IsZero()) return 0;
  // In two halves: unsigned long has 32 bits on Windows.
  const std::uint64_t bits = value.Significand();
  mpz_class significand = static_cast<unsigned long>(bits >> 32);
  significand <<= 32;
  significand += static_cast<unsigned long>(bits & 0xFFFFFFFFu);
  mpq_class fraction(significand);
  // The significand is taken as a 64-bit whole number, so 63 comes off the exponent: 2^63 with
  // exponent 0 gives shift -63 and the value 1.
  const long shift = static_cast<long>(value.Exponent()) - 63;
  if (shift >= 0) {
    mpq_mul_2exp(fraction.get_mpq_t(), fraction.get_mpq_t(), static_cast<mp_bitcnt_t>(shift));
  } else {
    mpq_div_2exp(fraction.get_mpq_t(), fraction.get_mpq_t(), static_cast<mp_bitcnt_t>(-shift));
  }
  return value.IsNegative() ? mpq_class(-fraction) : fraction;
}

mpz_class NearestInteger(const mpq_class& value) {
  mpz_class whole;
  mpz_class remainder;
  mpz_fdiv_qr(whole.get_mpz_t(), remainder.get_mpz_t(), value.get_num_mpz_t(),
              value.get_den_mpz_t());
  // Floor division leaves 0 <= remainder < denominator, so doubling the remainder tests it against
  // a half in integers. 5/2 gives 2 remainder 1, a tie, and stays at the even 2; 7/2 gives 3
  // remainder 1 and goes up to 4.
  const int against_half = cmp(mpz_class(2 * remainder), value.get_den());
  if (against_half > 0 || (against_half == 0 && mpz_odd_p(whole.get_mpz_t()))) ++whole;
  return whole;
}

std::string FractionText(const mpq_class& value) { return value.get_str(10); }

std::size_t BytesOf(const mpz_class& value) {
  // What GMP allocated, which may be more than the value's digits use.
  return static_cast<std::size_t>(value.get_mpz_t()->_mp_alloc) * sizeof(mp_limb_t);
}

std::size_t BytesOf(const mpq_class& value) {
  // The size of mpq_class covers both integers' headers, which the overload above leaves out.
  return BytesOf(value.get_num()) + BytesOf(value.get_den()) + sizeof(mpq_class);
}

}  // namespace exact
