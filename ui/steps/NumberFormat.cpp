#include "steps/NumberFormat.h"

#include "runtime/conversions.h"
#include "runtime/hex_float.h"

namespace {

// 17 significant digits, rounded once from the exact value to nearest (a
// value exactly halfway takes the even last digit), so that they name the
// double they show; laid out as the number text is, in fixed notation up to
// 1E17.
constexpr int kDigitsThatTellDoublesApart = 17;

}  // namespace

QString FormatNumber(runtime::Extended value, NumberFormat format) {
  switch (format) {
    case NumberFormat::kText:
      return QString::fromStdString(runtime::FloatToStr(value));
    case NumberFormat::kSeventeenDigits:
      return QString::fromStdString(
          runtime::FloatToStrWithDigits(value, kDigitsThatTellDoublesApart));
    case NumberFormat::kHex:
      return QString::fromStdString(runtime::HexFloat(value));
    case NumberFormat::kSixDigits:
    case NumberFormat::kFiveDigits:
    case NumberFormat::kFourDigits:
      return QString::fromStdString(runtime::FloatToStrWithDigits(value, RoundedDigits(format)));
  }
  return {};
}

int RoundedDigits(NumberFormat format) {
  switch (format) {
    case NumberFormat::kSixDigits:
      return 6;
    case NumberFormat::kFiveDigits:
      return 5;
    case NumberFormat::kFourDigits:
      return 4;
    case NumberFormat::kText:
    case NumberFormat::kSeventeenDigits:
    case NumberFormat::kHex:
      break;
  }
  return 0;
}
