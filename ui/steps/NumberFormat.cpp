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
  }
  return {};
}
