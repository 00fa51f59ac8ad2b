#include "decimal_to_binary.h"

#include <bit>
#include <string>
#include <utility>

#include "round_to_extended.h"
#include "runtime/big_integer.h"
#include "runtime/uint128.h"
#include "small_powers.h"

namespace runtime {

namespace {

// A decimal text of more digits than this is cut here and a nonzero digit
// put after the cut. No halfway point between two extended values (nor
// between zero and the smallest one) has more than about 11,520 significant
// digits, so none lies strictly inside the interval the cut text stands for,
// and the marked cut rounds as the full text does.
constexpr std::size_t kKeptDigits = 11'600;

constexpr std::size_t kFastDigits = 19;  // 10^19 < 2^64

// value x 2^exponent2 to 64 bits; value < 2^127, so no range end is near.
Extended RoundWide(Uint128 value, std::int64_t exponent2, bool negative) {
  const int dropped = value.BitLength() > 64 ? value.BitLength() - 64 : 0;
  const Rest rest = dropped == 0 ? Rest::kZero : RestBelow(value, dropped);
  Extended result;
  RoundToExtended(negative, exponent2 + dropped, (value >> dropped).low, rest, result);
  return result;
}

// Up to 19 digits and a power of ten within 10^+-27, in 128-bit integer
// arithmetic: the product digits x 5^p is exact, and a quotient by 5^p
// keeps its remainder for the rounding.
Extended ReadShort(std::uint64_t digits, int exponent10, bool negative) {
  if (exponent10 >= 0) {
    return RoundWide(MultiplyWide(digits, kPowersOf5[static_cast<std::size_t>(exponent10)]),
                     exponent10, negative);
  }
  const std::uint64_t divisor = kPowersOf5[static_cast<std::size_t>(-exponent10)];
  // 2^62 < digits x 2^shift / divisor < 2^64; one more bit when below 2^63.
  int shift = 63 + std::bit_width(divisor) - std::bit_width(digits);
  std::uint64_t remainder = 0;
  std::uint64_t q = DivideWide(Uint128{digits} << shift, divisor, remainder);
  if (q < (std::uint64_t{1} << 63)) {
    ++shift;
    q = DivideWide(Uint128{digits} << shift, divisor, remainder);
  }
  Extended result;
  RoundToExtended(negative, exponent10 - shift, q, RestOf(remainder, divisor), result);
  return result;
}

BigInteger DigitsValue(std::string_view digits) {
  BigInteger value;
  value.ReserveBits(digits.size() * 3322 / 1000 + 1);  // log2(10) < 3.322
  constexpr std::size_t kChunk = 9;
  for (std::size_t at = 0; at < digits.size(); at += kChunk) {
    const std::string_view chunk = digits.substr(at, kChunk);
    std::uint32_t chunk_value = 0;
    std::uint32_t scale = 1;
    for (char c : chunk) {
      chunk_value = chunk_value * 10 + static_cast<std::uint32_t>(c - '0');
      scale *= 10;
    }
    value.MultiplyAdd(scale, chunk_value);
  }
  return value;
}

// Whether numerator / denominator < 2^(bit length difference), that is
// whether the numerator's leading bits are below the denominator's.
bool LeadsBelow(const BigInteger& numerator, const BigInteger& denominator) {
  const std::uint64_t numerator_top = numerator.LeadingBits();
  const std::uint64_t denominator_top = denominator.LeadingBits();
  if (numerator_top != denominator_top) return numerator_top < denominator_top;
  BigInteger aligned_numerator = numerator;
  BigInteger aligned_denominator = denominator;
  const int length_difference = numerator.BitLength() - denominator.BitLength();
  if (length_difference >= 0) {
    aligned_denominator.ShiftLeft(length_difference);
  } else {
    aligned_numerator.ShiftLeft(-length_difference);
  }
  return Compare(aligned_numerator, aligned_denominator) < 0;
}

// numerator / denominator x 2^exponent2, rounded to the extended format.
bool RoundQuotient(BigInteger numerator, BigInteger denominator, std::int64_t exponent2,
                   bool negative, Extended& result) {
  const std::int64_t exponent = exponent2 + numerator.BitLength() - denominator.BitLength() -
                                (LeadsBelow(numerator, denominator) ? 1 : 0);
  if (exponent > Extended::kMaxExponent) return false;
  if (exponent < Extended::kMinSubnormalExponent - 1) {
    result = Extended::FromParts(negative, 0, 0);
    return true;
  }
  const std::int64_t unit = exponent - 63 > Extended::kMinSubnormalExponent
                                ? exponent - 63
                                : Extended::kMinSubnormalExponent;
  Rest rest = Rest::kZero;
  const std::uint64_t q = ScaledQuotient(std::move(numerator), std::move(denominator),
                                         static_cast<int>(exponent2 - unit), rest);
  return RoundToExtended(negative, unit, q, rest, result);
}

// Any number of digits, exactly, in big integers: digits x 5^p x 2^p, or
// digits / 5^-p x 2^p.
bool ReadLong(std::string_view digits, std::int64_t exponent10, bool negative, Extended& result) {
  std::string marked;
  if (digits.size() > kKeptDigits) {
    marked.assign(digits.substr(0, kKeptDigits));
    marked += '1';
    exponent10 += static_cast<std::int64_t>(digits.size() - marked.size());
    digits = marked;
  }
  BigInteger numerator = DigitsValue(digits);
  BigInteger denominator(1);
  if (exponent10 >= 0) {
    numerator.Multiply(BigInteger::PowerOfFive(static_cast<int>(exponent10)));
  } else {
    denominator = BigInteger::PowerOfFive(static_cast<int>(-exponent10));
  }
  return RoundQuotient(std::move(numerator), std::move(denominator), exponent10, negative, result);
}

}  // namespace

bool DecimalToExtended(std::string_view digits, std::int64_t exponent10, bool negative,
                       Extended& result) {
  if (digits.size() <= kFastDigits && exponent10 > -static_cast<std::int64_t>(kPowersOf5.size()) &&
      exponent10 < static_cast<std::int64_t>(kPowersOf5.size())) {
    std::uint64_t value = 0;
    for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    result = ReadShort(value, static_cast<int>(exponent10), negative);
    return true;
  }
  return ReadLong(digits, exponent10, negative, result);
}

}  // namespace runtime
