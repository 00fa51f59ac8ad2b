/*
 * Reads a decimal number text in two steps: ParseFloatSyntax checks the form and cuts the text
 * into pieces, then ConvertDecimal turns the pieces into digits and a power of ten for
 * DecimalToExtended. The pieces are views into the caller's text and are valid only as long as it
 * is. A malformed text and a value that is too large both end in NotAFloat, while one that is too
 * small becomes zero.
 */
#include <cstdint>
#include <string>

#include "runtime/conversions.h"
#include "decimal_to_binary.h"
#include "text_scanning.h"

namespace runtime {

namespace {

// The pieces of a number text that passed the syntax check.
struct DecimalText {
  bool negative = false;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  bool exponent_negative = false;
  std::string_view exponent_digits;
};

bool ParseFloatSyntax(std::string_view text, DecimalText& parsed) {
  const std::string& separator = DecimalSeparator();
  std::size_t at = SkipSpaces(text, 0);
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    parsed.negative = text[at] == '-';
    ++at;
  }
  const std::size_t integer_start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  parsed.integer_digits = text.substr(integer_start, at - integer_start);
  bool has_separator = false;
  // The separator may be several bytes long, so it is matched and skipped as a whole.
  if (text.substr(at).starts_with(separator)) {
    has_separator = true;
    at += separator.size();
    const std::size_t fraction_start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    parsed.fraction_digits = text.substr(fraction_start, at - fraction_start);
  }
  // Digits may be absent on either side of the separator: with a point, both 5. and .5 pass.
  if (parsed.integer_digits.empty() && !has_separator) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      parsed.exponent_negative = text[at] == '-';
      ++at;
    }
    const std::size_t exponent_start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    parsed.exponent_digits = text.substr(exponent_start, at - exponent_start);
    // An E needs at least one digit after it, so 1E and 1E+ are refused.
    if (parsed.exponent_digits.empty()) return false;
  }
  return SkipSpaces(text, at) == text.size();
}

// Beyond these decimal exponents (value = 0.d1d2... x 10^P) a value is
// certainly above the extended range, or certainly rounds to zero in it.
constexpr std::int64_t kAboveExtendedRange = 4934;
constexpr std::int64_t kBelowExtendedRange = -4955;
constexpr std::int64_t kExponentSaturation = 1'000'000'000;

// Clamping after each digit keeps a long exponent from overflowing, and the limit still lies far
// outside both range bounds.
std::int64_t SaturatedExponent(const DecimalText& parsed) {
  std::int64_t exponent = 0;
  for (char c : parsed.exponent_digits) {
    exponent = exponent * 10 + (c - '0');
    if (exponent > kExponentSaturation) exponent = kExponentSaturation;
  }
  return parsed.exponent_negative ? -exponent : exponent;
}

// Converts a syntactically valid number to the nearest extended value,
// from its significant digits and the position of the decimal point. Returns
// false for a value beyond the extended range.
bool ConvertDecimal(const DecimalText& parsed, Extended& value) {
  std::string digits;
  digits.reserve(parsed.integer_digits.size() + parsed.fraction_digits.size());
  digits.append(parsed.integer_digits);
  digits.append(parsed.fraction_digits);
  const std::size_t first_significant = digits.find_first_not_of('0');
  // With nothing but zeros the exponent has no effect, so 0E99999 is zero and not out of range.
  if (first_significant == std::string::npos) {
    value = Extended::FromParts(parsed.negative, 0, 0);
    return true;
  }
  const std::size_t last_significant = digits.find_last_not_of('0');
  const auto integer_length = static_cast<std::int64_t>(parsed.integer_digits.size());
  // Places the point relative to the first significant digit: 0.0012 gives 1 - 3 + 0 = -2, and
  // 12.5E3 gives 2 - 0 + 3 = 5.
  const std::int64_t point_position =
      integer_length - static_cast<std::int64_t>(first_significant) + SaturatedExponent(parsed);
  if (point_position > kAboveExtendedRange) return false;
  if (point_position < kBelowExtendedRange) {
    value = Extended::FromParts(parsed.negative, 0, 0);
    return true;
  }
  const std::string_view significant =
      std::string_view(digits).substr(first_significant, last_significant + 1 - first_significant);
  // The digits are passed as a whole number, so the exponent moves to the last of them: 1200 goes
  // as 12 with 4 - 2 = 2.
  return DecimalToExtended(significant,
                           point_position - static_cast<std::int64_t>(significant.size()),
                           parsed.negative, value);
}

}  // namespace

Extended StrToFloat(std::string_view text) {
  DecimalText parsed;
  Extended value = 0;
  if (!ParseFloatSyntax(text, parsed) || !ConvertDecimal(parsed, value)) throw NotAFloat(text);
  return value;
}

}  // namespace runtime
