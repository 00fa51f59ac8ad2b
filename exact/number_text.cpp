/*
 * Scales a fraction by a power of ten until its whole part has the wanted number of digits, then
 * rounds once. NumberText takes 18 digits this way and passes them, with sign and exponent apart,
 * to the runtime's formatter.
 */
#include "exact/number_text.h"

#include <cstddef>

#include "exact/fractions.h"
#include "runtime/conversions.h"

namespace exact {

namespace {

mpz_class PowerOfTen(unsigned long exponent) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
  return power;
}

// magnitude x 10^(count - 1 - exponent) as a fraction, for a guess of the
// decimal exponent (value = d1.d2... x 10^exponent).
mpq_class Scaled(const mpq_class& magnitude, int count, long exponent) {
  // 0.01234 with count 3 and exponent -2 gives shift 4 and 123.4.
  const long shift = count - 1 - exponent;
  const mpz_class power = PowerOfTen(static_cast<unsigned long>(shift >= 0 ? shift : -shift));
  return shift >= 0 ? mpq_class(magnitude * power) : mpq_class(magnitude / power);
}

}  // namespace

DecimalDigits SignificantDigits(const mpq_class& value, int count) {
  const mpq_class magnitude = abs(value);
  // The digit counts of numerator and denominator put the exponent within one.
  long exponent = static_cast<long>(mpz_sizeinbase(magnitude.get_num_mpz_t(), 10)) -
                  static_cast<long>(mpz_sizeinbase(magnitude.get_den_mpz_t(), 10));
  const mpz_class low = PowerOfTen(static_cast<unsigned long>(count - 1));
  const mpz_class high = PowerOfTen(static_cast<unsigned long>(count));
  // 1/3 with count 3 starts at exponent 0 as 33.3, below 100, so the first loop settles on -1 and
  // 333.3.
  mpq_class scaled = Scaled(magnitude, count, exponent);
  while (scaled < low) scaled = Scaled(magnitude, count, --exponent);
  while (scaled >= high) scaled = Scaled(magnitude, count, ++exponent);

  mpz_class digits = NearestInteger(scaled);
  // Rounding can carry into one digit too many: 999.6 becomes 1000, kept as 100 with the exponent
  // raised from 2 to 3.
  if (digits == high) {
    digits = low;
    ++exponent;
  }
  return {digits.get_str(10), exponent};
}

std::string NumberText(const mpq_class& value) {
  // Zero stays below the lower bound at every exponent, so SignificantDigits would not end on it.
  if (sgn(value) == 0) return "0";
  const DecimalDigits eighteen = SignificantDigits(value, 18);
  char text[runtime::kMaxFloatTextBytes];
  const std::size_t length = runtime::DigitsToChars(sgn(value) < 0, eighteen.digits.data(),
                                                    static_cast<int>(eighteen.exponent), text);
  return std::string(text, length);
}

}  // namespace exact
