/*
 * Writes an extended value exactly, without rounding, as hexadecimal floating-point text, appended
 * to a string or returned as a new one.
 */
#include "runtime/hex_float.h"

#include <cstdint>

#include "runtime/conversions.h"

namespace runtime {

void AppendHexFloat(std::string& out, Extended value) {
  if (value.IsNegative()) out += '-';
  // Zero has no leading one to print; negative zero gives "-0x0p+0".
  if (value.IsZero()) {
    out += "0x0p+0";
    return;
  }
  out += "0x1";
  // The bits after the leading one, left-aligned.
  std::uint64_t rest = value.Significand() << 1;
  if (rest != 0) {
    out += '.';
    constexpr char kDigits[] = "0123456789abcdef";
    // Stops once only zero bits remain, so 1.5 gives "0x1.8p+0"; at most 16 digits.
    while (rest != 0) {
      out += kDigits[rest >> 60];
      rest <<= 4;
    }
  }
  out += 'p';
  if (value.Exponent() >= 0) out += '+';
  AppendInt(out, value.Exponent());
}

std::string HexFloat(Extended value) {
  std::string text;
  AppendHexFloat(text, value);
  return text;
}

}  // namespace runtime
