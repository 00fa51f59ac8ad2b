#include "exact/number_text.h"

#include <cstddef>

#include "runtime/conversions.h"

namespace exact {

namespace {

mpz_class PowerOfTen(unsigned long exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
  return power;
}

// magnitude x 10^(17 - exponent) as a fraction, for a guess of the decimal
// exponent (value = d1.d2... x 10^exponent).
mpq_class Scaled(const mpq_class& magnitude, long exponent) {
  const long shift = 17 - exponent;
  const mpz_class power = PowerOfTen(static_cast<unsigned long>(shift >= 0 ? shift : -shift));
  return shift >= 0 ? mpq_class(magnitude * power) : mpq_class(magnitude / power);
}

}  // namespace

std::string NumberText(const mpq_class& value) {
  if (sgn(value) == 0) return "0";
  const mpq_class magnitude = abs(value);
  // The digit counts of numerator and denominator put the exponent within one.
  long exponent = static_cast<long>(mpz_sizeinbase(magnitude.get_num_mpz_t(), 10)) -
                  static_cast<long>(mpz_sizeinbase(magnitude.get_den_mpz_t(), 10));
  const mpz_class low = PowerOfTen(17);
  const mpz_class high = PowerOfTen(18);
  mpq_class scaled = Scaled(magnitude, exponent);
  while (scaled < low) scaled = Scaled(magnitude, --exponent);
  while (scaled >= high) scaled = Scaled(magnitude, ++exponent);

  mpz_class digits;
  mpz_class remainder;
  mpz_fdiv_qr(digits.get_mpz_t(), remainder.get_mpz_t(), scaled.get_num_mpz_t(),
              scaled.get_den_mpz_t());
  const int against_half = cmp(mpz_class(2 * remainder), scaled.get_den());
  if (against_half > 0 || (against_half == 0 && mpz_odd_p(digits.get_mpz_t()))) ++digits;
  if (digits == high) {
    digits = low;
    ++exponent;
  }
  const std::string eighteen = digits.get_str(10);
  char text[runtime::kMaxFloatTextBytes];
  const std::size_t length =
      runtime::DigitsToChars(sgn(value) < 0, eighteen.data(), static_cast<int>(exponent), text);
  return std::string(text, length);
}

}  // namespace exact
