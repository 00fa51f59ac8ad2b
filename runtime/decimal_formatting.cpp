/*
 * Lays out decimal digits as the text of a number. FloatToChars obtains 18 digits and has them cut
 * to 15, while FloatToStrWithDigits asks for its count directly; both paths meet in ShownToChars,
 * which chooses fixed or scientific notation. Zero is answered before that, as it has no leading
 * digit to start from. The functions that fill a buffer return the length and add no terminating
 * null, and the caller must provide the room.
 */
#include <cassert>
#include <cstring>
#include <string>

#include "runtime/binary_to_decimal.h"
#include "runtime/conversions.h"

namespace runtime {

namespace {

char* WriteSeparator(char* out) {
  const std::string& separator = DecimalSeparator();
  std::memcpy(out, separator.data(), separator.size());
  return out + separator.size();
}

// The shown digits of a non-zero magnitude, trailing zeros removed, and the
// layout's precision: fixed notation for exponents -3 to precision.
struct ShownDigits {
  char digits[kMaxSignificantDigits];
  int count;
  int exponent;  // value = 0.d1d2... x 10^exponent
  int precision;
};

// Leaves at least one digit. The exponent needs no change, because it is counted from the first
// digit.
void DropTrailingZeros(ShownDigits& shown) {
  while (shown.count > 1 && shown.digits[shown.count - 1] == '0') --shown.count;
}

// The number text's 15: 18 significant digits rounded to nearest, then
// rounded half-up to 15. This and the layout below are forced inline: every
// number of a trace goes through the number text, and the calls the compiler
// would leave between them cost the trace about 1% of its time.
[[gnu::always_inline]] inline ShownDigits ShownDigitsOf(const char* eighteen_digits, int exponent) {
  ShownDigits shown{};
  std::memcpy(shown.digits, eighteen_digits, 15);
  // The exponent arrives for d1.d2d3... and is kept for 0.d1d2..., which is one higher: 1.5 comes
  // with 0 and is held with 1.
  shown.exponent = exponent + 1;
  // The 16th digit alone decides. A carry runs back through nines, and fifteen nines followed by
  // 500 become a 1 with zeros and an exponent one higher.
  if (eighteen_digits[15] >= '5') {
    int carry_at = 14;
    while (carry_at >= 0 && shown.digits[carry_at] == '9') shown.digits[carry_at--] = '0';
    if (carry_at >= 0) {
      ++shown.digits[carry_at];
    } else {
      shown.digits[0] = '1';
      ++shown.exponent;
    }
  }
  shown.count = 15;
  shown.precision = 15;
  DropTrailingZeros(shown);
  return shown;
}

[[gnu::always_inline]] inline char* WriteFixed(const ShownDigits& shown, char* out) {
  // Below one, the exponent tells how many zeros follow the separator: digit 5 with exponent -2
  // gives 0.005.
  if (shown.exponent <= 0) {
    *out++ = '0';
    out = WriteSeparator(out);
    for (int i = 0; i < -shown.exponent; ++i) *out++ = '0';
    std::memcpy(out, shown.digits, static_cast<std::size_t>(shown.count));
    return out + shown.count;
  }
  // Zeros dropped from the digits return here when they stand before the separator: 1200 is held
  // as 12 with exponent 4.
  for (int i = 0; i < shown.exponent; ++i) *out++ = i < shown.count ? shown.digits[i] : '0';
  if (shown.count > shown.exponent) {
    out = WriteSeparator(out);
    const int rest = shown.count - shown.exponent;
    std::memcpy(out, shown.digits + shown.exponent, static_cast<std::size_t>(rest));
    out += rest;
  }
  return out;
}

[[gnu::always_inline]] inline char* WriteScientific(const ShownDigits& shown, char* out) {
  *out++ = shown.digits[0];
  if (shown.count > 1) {
    out = WriteSeparator(out);
    std::memcpy(out, shown.digits + 1, static_cast<std::size_t>(shown.count - 1));
    out += shown.count - 1;
  }
  *out++ = 'E';
  // Only one digit stands before the separator now, so the written exponent is one lower.
  int exponent = shown.exponent - 1;
  if (exponent < 0) {
    *out++ = '-';
    exponent = -exponent;
  }
  char reversed[8];
  int length = 0;
  do {
    reversed[length++] = static_cast<char>('0' + exponent % 10);
    exponent /= 10;
  } while (exponent > 0);
  while (length > 0) *out++ = reversed[--length];
  return out;
}

[[gnu::always_inline]] inline std::size_t ShownToChars(bool negative, const ShownDigits& shown,
                                                       char* out) {
  char* const start = out;
  if (negative) *out++ = '-';
  // With precision 15, 0.0001 has exponent -3 and stays fixed, while 0.00001 becomes 1E-5 and
  // 10^15, with exponent 16, becomes 1E15.
  const bool fixed = shown.exponent >= -3 && shown.exponent <= shown.precision;
  out = fixed ? WriteFixed(shown, out) : WriteScientific(shown, out);
  return static_cast<std::size_t>(out - start);
}

}  // namespace

std::size_t DigitsToChars(bool negative, const char* eighteen_digits, int exponent, char* out) {
  return ShownToChars(negative, ShownDigitsOf(eighteen_digits, exponent), out);
}

std::size_t SignificantDigitsToChars(bool negative, const char* digits, int count, int exponent,
                                     char* out) {
  assert(count >= 1 && count <= kMaxSignificantDigits);
  ShownDigits shown{};
  std::memcpy(shown.digits, digits, static_cast<std::size_t>(count));
  shown.count = count;
  shown.exponent = exponent + 1;
  // Taken from the requested count, not from the digits left after dropping zeros: at count 3, 100
  // stays fixed, while 1234 turns into 1.23E3.
  shown.precision = count;
  DropTrailingZeros(shown);
  return ShownToChars(negative, shown, out);
}

std::size_t FloatToChars(Extended value, char* out) {
  if (value.IsZero()) {
    *out = '0';
    return 1;
  }
  const EighteenDigits eighteen = EighteenDigitsOf(value.Magnitude());
  return DigitsToChars(value.IsNegative(), eighteen.digits, eighteen.exponent, out);
}

std::string FloatToStrWithDigits(Extended value, int count) {
  if (value.IsZero()) return "0";
  const SignificantDigits rounded = SignificantDigitsOf(value.Magnitude(), count);
  char buffer[kMaxFloatTextBytes];
  return std::string(buffer, SignificantDigitsToChars(value.IsNegative(), rounded.digits, count,
                                                      rounded.exponent, buffer));
}

std::string FloatToStr(Extended value) {
  std::string text;
  AppendFloat(text, value);
  return text;
}

void AppendFloat(std::string& out, Extended value) {
  char buffer[kMaxFloatTextBytes];
  // FloatToChars fills buffer while the arguments are evaluated, so the text is there when append
  // reads it.
  out.append(buffer, FloatToChars(value, buffer));
}

}  // namespace runtime
