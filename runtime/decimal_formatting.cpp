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

// The shown digits of a non-zero magnitude: 18 significant digits
// rounded to nearest, then rounded half-up to 15, trailing zeros removed.
struct ShownDigits {
  char digits[15];
  int count;
  int exponent;  // value = 0.d1d2... x 10^exponent
};

ShownDigits ShownDigitsOf(const char* eighteen_digits, int exponent) {
  ShownDigits shown{};
  std::memcpy(shown.digits, eighteen_digits, 15);
  shown.exponent = exponent + 1;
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
  while (shown.count > 1 && shown.digits[shown.count - 1] == '0') --shown.count;
  return shown;
}

char* WriteFixed(const ShownDigits& shown, char* out) {
  if (shown.exponent <= 0) {
    *out++ = '0';
    out = WriteSeparator(out);
    for (int i = 0; i < -shown.exponent; ++i) *out++ = '0';
    std::memcpy(out, shown.digits, static_cast<std::size_t>(shown.count));
    return out + shown.count;
  }
  for (int i = 0; i < shown.exponent; ++i) *out++ = i < shown.count ? shown.digits[i] : '0';
  if (shown.count > shown.exponent) {
    out = WriteSeparator(out);
    const int rest = shown.count - shown.exponent;
    std::memcpy(out, shown.digits + shown.exponent, static_cast<std::size_t>(rest));
    out += rest;
  }
  return out;
}

char* WriteScientific(const ShownDigits& shown, char* out) {
  *out++ = shown.digits[0];
  if (shown.count > 1) {
    out = WriteSeparator(out);
    std::memcpy(out, shown.digits + 1, static_cast<std::size_t>(shown.count - 1));
    out += shown.count - 1;
  }
  *out++ = 'E';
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

}  // namespace

std::size_t DigitsToChars(bool negative, const char* eighteen_digits, int exponent, char* out) {
  char* const start = out;
  if (negative) *out++ = '-';
  const ShownDigits shown = ShownDigitsOf(eighteen_digits, exponent);
  const bool fixed = shown.exponent >= -3 && shown.exponent <= 15;
  out = fixed ? WriteFixed(shown, out) : WriteScientific(shown, out);
  return static_cast<std::size_t>(out - start);
}

std::size_t FloatToChars(Extended value, char* out) {
  if (value.IsZero()) {
    *out = '0';
    return 1;
  }
  const EighteenDigits eighteen = EighteenDigitsOf(value.Magnitude());
  return DigitsToChars(value.IsNegative(), eighteen.digits, eighteen.exponent, out);
}

std::string FloatToStr(Extended value) {
  std::string text;
  AppendFloat(text, value);
  return text;
}

void AppendFloat(std::string& out, Extended value) {
  char buffer[kMaxFloatTextBytes];
  out.append(buffer, FloatToChars(value, buffer));
}

}  // namespace runtime
