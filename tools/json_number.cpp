/*
 * Writes an exact fraction as an unquoted JSON number, from its double while that is finite and
 * otherwise from decimal digits and an exponent.
 */
#include "json_number.h"

#include <charconv>
#include <cmath>

#include "exact/error_measures.h"
#include "exact/number_text.h"

namespace tools {

void AppendJsonNumber(std::string& out, const mpq_class& value) {
  const double nearest = exact::ToDouble(value);
  if (std::isfinite(nearest)) {
    // to_chars is locale-independent, unlike printf after setlocale.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, nearest);
    out.append(text, written.ptr);
    return;
  }
  exact::DecimalDigits seventeen = exact::SignificantDigits(value, 17);
  std::string& digits = seventeen.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (sgn(value) < 0) out += '-';
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    // Takes the digits from index 1 to the end: digits 125 with exponent 400 give 1.25e+400.
    out.append(digits, 1);
  }
  // Past the doubles the exponent is at least 308.
  out += "e+";
  out += std::to_string(seventeen.exponent);
}

}  // namespace tools
