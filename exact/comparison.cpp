#include "exact/comparison.h"

#include <cmath>

#include "exact/error_measures.h"
#include "exact/fractions.h"
#include "exact/number_text.h"

namespace exact {

std::optional<std::string> ShortFraction(const mpq_class& value, std::size_t longest) {
  // The digit counts bound the text's length from above (by a sign and a
  // digit or two), so a long fraction is never written out just to be dropped.
  const std::size_t bound =
      mpz_sizeinbase(value.get_num_mpz_t(), 10) + mpz_sizeinbase(value.get_den_mpz_t(), 10) + 2;
  if (bound > longest + 3) return std::nullopt;
  std::string text = FractionText(value);
  if (text.size() > longest) return std::nullopt;
  return text;
}

Comparison Compare(const mpq_class& held, const mpq_class& exact) {
  Comparison comparison;
  comparison.text = NumberText(exact);
  comparison.fraction = ShortFraction(exact);
  comparison.ulps = UlpDistance(held, exact);
  comparison.residue = sgn(exact) == 0 && sgn(held) != 0;
  comparison.same_text = NumberText(held) == comparison.text;
  return comparison;
}

int TrustedDigits(double condition) {
  if (!(condition >= 1)) return 15;
  const double digits = std::floor(-std::log10(condition * 0x1p-53));
  if (digits < 0) return 0;
  return digits > 15 ? 15 : static_cast<int>(digits);
}

std::optional<int> CorrectDigits(const mpq_class& held, const mpq_class& exact) {
  if (sgn(exact) == 0) return std::nullopt;
  if (NumberText(held) == NumberText(exact)) return 15;
  const double relative = *RelativeError(held, exact);
  if (!(relative < 1)) return 0;
  const double digits = std::floor(-std::log10(relative));
  return digits > 14 ? 14 : static_cast<int>(digits);
}

}  // namespace exact
