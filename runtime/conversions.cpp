#include "conversions.h"

#include <locale.h>

#include <array>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace runtime {

// TEMPORARY BRIDGE (see extended.cpp).
long double BridgeToLong(Extended value);
Extended BridgeFromLong(long double value);

namespace {

std::string& SeparatorStorage() {
  static std::string separator = ".";
  return separator;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

bool ParseHex(std::string_view digits, std::int32_t& value) {
  if (digits.empty()) return false;
  std::uint64_t pattern = 0;
  for (char c : digits) {
    const int digit = HexValue(c);
    if (digit < 0) return false;
    pattern = pattern * 16 + static_cast<std::uint64_t>(digit);
    if (pattern > 0xFFFFFFFFu) return false;
  }
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern));
  return true;
}

bool ParseDecimal(std::string_view text, std::int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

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
  if (text.substr(at).starts_with(separator)) {
    has_separator = true;
    at += separator.size();
    const std::size_t fraction_start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    parsed.fraction_digits = text.substr(fraction_start, at - fraction_start);
  }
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
    if (parsed.exponent_digits.empty()) return false;
  }
  return SkipSpaces(text, at) == text.size();
}

// Beyond these decimal exponents (value = 0.d1d2... x 10^P) a value is
// certainly above the extended range, or certainly rounds to zero in it.
constexpr std::int64_t kAboveExtendedRange = 4934;
constexpr std::int64_t kBelowExtendedRange = -4955;
constexpr std::int64_t kExponentSaturation = 1'000'000'000;

std::int64_t SaturatedExponent(const DecimalText& parsed) {
  std::int64_t exponent = 0;
  for (char c : parsed.exponent_digits) {
    exponent = exponent * 10 + (c - '0');
    if (exponent > kExponentSaturation) exponent = kExponentSaturation;
  }
  return parsed.exponent_negative ? -exponent : exponent;
}

locale_t CLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c_locale;
}

// Converts a syntactically valid number to the nearest extended value. The
// digits go to the C library's correctly rounded converter in a canonical
// form ("<digits>e<exponent>", no separator, no spaces), so nothing the
// syntax rejects ever reaches it. Returns false for a value beyond the
// extended range.
bool ConvertDecimalLong(const DecimalText& parsed, long double& value) {
  std::string digits;
  digits.reserve(parsed.integer_digits.size() + parsed.fraction_digits.size());
  digits.append(parsed.integer_digits);
  digits.append(parsed.fraction_digits);
  const std::size_t first_significant = digits.find_first_not_of('0');
  if (first_significant == std::string::npos) {
    value = parsed.negative ? -0.0L : 0.0L;
    return true;
  }
  const std::size_t last_significant = digits.find_last_not_of('0');
  const auto integer_length = static_cast<std::int64_t>(parsed.integer_digits.size());
  const std::int64_t point_position =
      integer_length - static_cast<std::int64_t>(first_significant) + SaturatedExponent(parsed);
  if (point_position > kAboveExtendedRange) return false;
  if (point_position < kBelowExtendedRange) {
    value = parsed.negative ? -0.0L : 0.0L;
    return true;
  }
  const std::size_t significant_count = last_significant + 1 - first_significant;
  std::string canonical = parsed.negative ? "-" : "";
  canonical.append(digits, first_significant, significant_count);
  canonical += 'e';
  canonical += std::to_string(point_position - static_cast<std::int64_t>(significant_count));
  value = strtold_l(canonical.c_str(), nullptr, CLocale());
  return !std::isinf(value);
}

bool ConvertDecimal(const DecimalText& parsed, Extended& result) {
  long double value = 0;
  const bool ok = ConvertDecimalLong(parsed, value);
  result = BridgeFromLong(value);
  return ok;
}

char* WriteSeparator(char* out) {
  const std::string& separator = DecimalSeparator();
  std::memcpy(out, separator.data(), separator.size());
  return out + separator.size();
}

// The shown digits of a non-zero finite magnitude: 18 significant digits
// rounded to nearest, then rounded half-up to 15, trailing zeros removed.
struct ShownDigits {
  char digits[15];
  int count;
  int exponent;  // value = 0.d1d2... x 10^exponent
};

// GCC and Clang provide a 128-bit integer on x86-64, which the extended
// format needs anyway.
__extension__ using Uint128 = unsigned __int128;

constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000u;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000u;

int BitLength(Uint128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  if (high != 0) return 128 - __builtin_clzll(high);
  const auto low = static_cast<std::uint64_t>(value);
  return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

template <std::uint64_t kBase, int kCount>
constexpr std::array<std::uint64_t, kCount> Powers() {
  std::array<std::uint64_t, kCount> powers{};
  std::uint64_t power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= kBase;
  }
  return powers;
}

constexpr auto kPowersOf5 = Powers<5, 28>();    // 5^27 < 2^63
constexpr auto kPowersOf10 = Powers<10, 20>();  // 10^19 < 2^64

// floor(magnitude x 10^scale) as an exact fraction numerator / denominator,
// when both fit comfortably in 128 bits (numerator below 2^127, denominator
// below 2^126, so that twice a remainder still fits).
bool ScaledFraction(std::uint64_t significand, int binary_exponent, int scale, Uint128& numerator,
                    Uint128& denominator) {
  // magnitude = significand x 2^binary_exponent
  if (scale >= 0) {
    if (scale > 27) return false;  // 5^27 < 2^63, so significand x 5^scale < 2^127
    numerator = Uint128{significand} * kPowersOf5[static_cast<std::size_t>(scale)];
    const int shift = binary_exponent + scale;
    if (shift >= 0) {
      if (BitLength(numerator) + shift > 126) return false;
      numerator <<= shift;
      denominator = 1;
    } else {
      if (-shift > 125) return false;
      denominator = Uint128{1} << -shift;
    }
    return true;
  }
  if (-scale > 19) return false;  // 10^19 < 2^64
  numerator = significand;
  denominator = kPowersOf10[static_cast<std::size_t>(-scale)];
  if (binary_exponent >= 0) {
    if (64 + binary_exponent > 126) return false;
    numerator <<= binary_exponent;
  } else {
    if (BitLength(denominator) - binary_exponent > 125) return false;
    denominator <<= -binary_exponent;
  }
  return true;
}

void WriteDigits(std::uint64_t value, char* digits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// The 18 significant digits of a positive finite magnitude, rounded to
// nearest with ties to even, and the decimal exponent of the first one.
// Exact integer arithmetic covers the values a trace mostly shows (about
// 1E-10 to 1E38); the C library's exact printf covers the rest.
void EighteenDigits(Extended extended_magnitude, char* digits, int& exponent10) {
  const long double magnitude = BridgeToLong(extended_magnitude);
  // The x87 format stores the 64-bit significand with its leading bit, then
  // the sign and the biased exponent; a zero exponent field is a subnormal.
  std::uint64_t significand = 0;
  std::uint16_t biased_exponent = 0;
  std::memcpy(&significand, &magnitude, sizeof significand);
  std::memcpy(&biased_exponent, reinterpret_cast<const char*>(&magnitude) + 8,
              sizeof biased_exponent);
  biased_exponent &= 0x7FFF;
  const int binary_exponent = biased_exponent - 16383 - 63;  // magnitude = significand x 2^this
  // 10^k <= magnitude < 10^(k+1) for k one of these two.
  const int low_guess = static_cast<int>(std::floor((binary_exponent + 63) * 0.301029995663981195));
  for (int k : {low_guess + 1, low_guess}) {
    Uint128 numerator = 0;
    Uint128 denominator = 1;
    if (biased_exponent == 0 ||
        !ScaledFraction(significand, binary_exponent, 17 - k, numerator, denominator)) {
      break;
    }
    Uint128 scaled;
    Uint128 remainder;
    if ((denominator & (denominator - 1)) == 0) {  // a power of two: shift, don't divide
      const int shift = BitLength(denominator) - 1;
      scaled = numerator >> shift;
      remainder = numerator & (denominator - 1);
    } else {
      scaled = numerator / denominator;
      remainder = numerator % denominator;
    }
    if (scaled < kTenTo17 || scaled >= kTenTo18) continue;
    const Uint128 twice_remainder = remainder * 2;
    if (twice_remainder > denominator || (twice_remainder == denominator && (scaled & 1) != 0)) {
      ++scaled;
    }
    exponent10 = k;
    if (scaled == kTenTo18) {
      scaled = kTenTo17;
      ++exponent10;
    }
    WriteDigits(static_cast<std::uint64_t>(scaled), digits, 18);
    return;
  }
  // "%.17Le" is exact and rounds to nearest (ties to even): d.ddd...e+XX.
  char printed[64];
  const int length = std::snprintf(printed, sizeof printed, "%.17Le", magnitude);
  int count = 0;
  int at = 0;
  for (; at < length && printed[at] != 'e'; ++at) {
    if (IsDigit(printed[at]) && count < 18) digits[count++] = printed[at];
  }
  exponent10 = std::atoi(printed + at + 1);
}

ShownDigits ShownDigitsOf(Extended magnitude) {
  char eighteen[18];
  int exponent10 = 0;
  EighteenDigits(magnitude, eighteen, exponent10);

  ShownDigits shown{};
  std::memcpy(shown.digits, eighteen, 15);
  shown.exponent = exponent10 + 1;
  if (eighteen[15] >= '5') {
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

const std::string& DecimalSeparator() { return SeparatorStorage(); }

void SetDecimalSeparator(std::string_view separator) {
  if (separator.empty() || separator.size() > kMaxSeparatorBytes) separator = ".";
  SeparatorStorage().assign(separator);
}

void LoadDecimalSeparatorFromLocale() {
  const lconv* conventions = std::localeconv();
  SetDecimalSeparator(conventions && conventions->decimal_point ? conventions->decimal_point : ".");
}

std::int32_t StrToInt(std::string_view text) {
  const std::string_view rest = text.substr(SkipSpaces(text, 0));
  std::int32_t value = 0;
  bool ok = false;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    ok = ParseHex(rest.substr(1), value);
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    ok = ParseHex(rest.substr(2), value);
  } else {
    ok = ParseDecimal(rest, value);
  }
  if (!ok) throw NotAnInteger(text);
  return value;
}

Extended StrToFloat(std::string_view text) {
  DecimalText parsed;
  Extended value = 0;
  if (!ParseFloatSyntax(text, parsed) || !ConvertDecimal(parsed, value)) throw NotAFloat(text);
  return value;
}

std::size_t FloatToChars(Extended value, char* out) {
  char* const start = out;
  if (value.IsZero()) {
    *out = '0';
    return 1;
  }
  if (value.IsNegative()) *out++ = '-';
  const ShownDigits shown = ShownDigitsOf(value.Magnitude());
  const bool fixed = shown.exponent >= -3 && shown.exponent <= 15;
  out = fixed ? WriteFixed(shown, out) : WriteScientific(shown, out);
  return static_cast<std::size_t>(out - start);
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

std::string IntToStr(std::int64_t value) {
  std::string text;
  AppendInt(text, value);
  return text;
}

void AppendInt(std::string& out, std::int64_t value) {
  char reversed[24];
  int length = 0;
  // Work on the negative side so that the most negative value needs no special case.
  std::int64_t rest = value < 0 ? value : -value;
  do {
    reversed[length++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) out += '-';
  while (length > 0) out += reversed[--length];
}

}  // namespace runtime
