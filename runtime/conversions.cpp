/*
 * Converts between integers and text, and keeps the decimal separator that number formatting and
 * parsing share. StrToInt skips leading spaces, reads digits after $, x or 0x as hexadecimal and
 * others as decimal, and throws when a character is wrong or the value does not fit. IntToStr goes
 * through AppendInt.
 */
#include "runtime/conversions.h"

#include <clocale>

#include "text_scanning.h"

namespace runtime {

namespace {

std::string& SeparatorStorage() {
  static std::string separator = ".";
  return separator;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts any 32-bit pattern, so FFFFFFFF becomes -1. Testing after each digit keeps pattern from
// overflowing on a long text.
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
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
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

}  // namespace

const std::string& DecimalSeparator() { return SeparatorStorage(); }

void SetDecimalSeparator(std::string_view separator) {
  // WriteSeparator copies the separator without checking room, and an empty one would match
  // anywhere in ParseFloatSyntax.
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
  // Runs once for zero, which gives "0". The remainder here is never positive: -42 % 10 is -2, and
  // '0' - -2 is '2'.
  do {
    reversed[length++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) out += '-';
  while (length > 0) out += reversed[--length];
}

}  // namespace runtime
