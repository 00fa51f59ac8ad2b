#include "steps/NumberFormat.h"

#include <string>

#include "runtime/binary_to_decimal.h"
#include "runtime/conversions.h"
#include "runtime/hex_float.h"

namespace {

// 17 digits the way the number text takes 15: 18 significant digits first,
// then half-up; fixed notation from 1E-4 up to 1E17, "E" exponents beyond.
QString SeventeenDigits(runtime::Extended value) {
  if (value.IsZero()) return QStringLiteral("0");
  const runtime::EighteenDigits eighteen = runtime::EighteenDigitsOf(value.Magnitude());
  std::string digits(eighteen.digits, 17);
  int exponent = eighteen.exponent;  // value = d1.d2... x 10^exponent
  if (eighteen.digits[17] >= '5') {
    int at = 16;
    while (at >= 0 && digits[static_cast<std::size_t>(at)] == '9') {
      digits[static_cast<std::size_t>(at--)] = '0';
    }
    if (at >= 0) {
      ++digits[static_cast<std::size_t>(at)];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const std::string& point = runtime::DecimalSeparator();
  std::string text = value.IsNegative() ? "-" : "";
  if (exponent >= -4 && exponent < 17) {
    if (exponent < 0) {
      text += "0" + point + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        text += digits + std::string(whole - digits.size(), '0');
      } else {
        text += digits.substr(0, whole) + point + digits.substr(whole);
      }
    }
  } else {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += point + digits.substr(1);
    text += "E" + std::to_string(exponent);
  }
  return QString::fromStdString(text);
}

}  // namespace

QString FormatNumber(runtime::Extended value, NumberFormat format) {
  switch (format) {
    case NumberFormat::kText:
      return QString::fromStdString(runtime::FloatToStr(value));
    case NumberFormat::kSeventeenDigits:
      return SeventeenDigits(value);
    case NumberFormat::kHex:
      return QString::fromStdString(runtime::HexFloat(value));
  }
  return {};
}
