#pragma once

// Conversions between numbers and their texts.
//
// Number text (what every shown real number looks like): zero is "0"; any
// other value is rounded to 18 significant digits (nearest, ties to even) and
// those are rounded half-up to 15, trailing zeros dropped. With the value
// written 0.d1d2... x 10^E, fixed notation is used for -3 <= E <= 15 and
// scientific notation ("1.5E-7", "1E15", no plus sign, no leading exponent
// zeros) otherwise. The decimal separator is the locale's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/extended.h"

namespace runtime {

// The decimal separator used by FloatToStr and expected by StrToFloat; "."
// until LoadDecimalSeparatorFromLocale or SetDecimalSeparator changes it.
const std::string& DecimalSeparator();
void SetDecimalSeparator(std::string_view separator);
// Takes the separator of the current C locale (LC_NUMERIC), as set by
// setlocale; keeps "." when the locale names none.
void LoadDecimalSeparatorFromLocale();

// Optional leading spaces, then an optional sign and decimal digits within
// the 32-bit range, or a hexadecimal number of at most 32 bits after "$", "x",
// "X", "0x" or "0X" (read as a signed 32-bit pattern). Nothing may follow.
// Throws EConvertError ("'<text>' は数値ではありません").
std::int32_t StrToInt(std::string_view text);

// Optional spaces, an optional sign, digits with an optional separator and
// more digits (at least a digit or the separator), an optional exponent
// ("E" or "e", optional sign, digits), optional spaces. The value is the
// nearest 64-bit-significand number (ties to even); the caller narrows it to
// double when storing it. Throws EConvertError ("'<text>' は浮動小数点数では
// ありません") for any other text, and for a value beyond the extended range.
Extended StrToFloat(std::string_view text);

// Longest text FloatToChars writes (separator of up to kMaxSeparatorBytes).
inline constexpr std::size_t kMaxSeparatorBytes = 8;
inline constexpr std::size_t kMaxFloatTextBytes = 32 + kMaxSeparatorBytes;

// Writes the number text of value to out (at least kMaxFloatTextBytes long),
// returns the number of bytes written. Doubles convert to Extended exactly.
std::size_t FloatToChars(Extended value, char* out);
std::string FloatToStr(Extended value);
// The number text of a non-zero value given by its sign and its 18
// significant digits (rounded to nearest, ties to even; value = d1.d2d3... x
// 10^exponent), for values that are not Extended, such as exact fractions.
// Writes at most kMaxFloatTextBytes bytes to out and returns their count.
std::size_t DigitsToChars(bool negative, const char* eighteen_digits, int exponent, char* out);
// The text of a non-zero value given by its sign and `count` significant
// digits as they are to be shown (1 to 18; value = d1.d2d3... x 10^exponent):
// trailing zeros dropped, then the number text's layout with the bound of
// fixed notation moved to the count, -3 <= E <= count. Writes at most
// kMaxFloatTextBytes bytes to out and returns their count.
std::size_t SignificantDigitsToChars(bool negative, const char* digits, int count, int exponent,
                                     char* out);
// The text of value with `count` (1 to 18) significant digits, rounded once
// from its exact value (nearest, a tie to the even last digit; see
// SignificantDigitsOf), laid out by SignificantDigitsToChars; "0" for zero.
// Unlike the number text, 17 digits of a double tell it from every other.
std::string FloatToStrWithDigits(Extended value, int count);
void AppendFloat(std::string& out, Extended value);

std::string IntToStr(std::int64_t value);
void AppendInt(std::string& out, std::int64_t value);

}  // namespace runtime
