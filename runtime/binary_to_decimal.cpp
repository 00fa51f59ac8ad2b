#include "runtime/binary_to_decimal.h"

#include <bit>
#include <cassert>
#include <utility>

#include "runtime/big_integer.h"
#include "runtime/uint128.h"
#include "small_powers.h"

namespace runtime {

namespace {

// floor(significand x 2^binary_exponent x 10^scale) and its rest, in 128-bit
// integer arithmetic where that suffices: for about 1E-10 to 1E38, the values
// a trace mostly shows. The callers' quotients are below 10^18.
[[gnu::always_inline]] inline bool ScaledShort(std::uint64_t significand, int binary_exponent,
                                               int scale, std::uint64_t& q, Rest& rest) {
  if (scale >= 0) {
    if (scale >= static_cast<int>(kPowersOf5.size())) return false;
    const Uint128 product = MultiplyWide(significand, kPowersOf5[static_cast<std::size_t>(scale)]);
    const int shift = binary_exponent + scale;
    if (shift >= 0) {
      if (product.BitLength() + shift > 64) return false;
      q = (product << shift).low;
      rest = Rest::kZero;
      return true;
    }
    if (-shift >= 128 || product.BitLength() + shift > 64) return false;
    q = (product >> -shift).low;
    rest = RestBelow(product, -shift);
    return true;
  }
  if (-scale >= static_cast<int>(kPowersOf10.size())) return false;
  const std::uint64_t power = kPowersOf10[static_cast<std::size_t>(-scale)];
  std::uint64_t remainder = 0;
  if (binary_exponent >= 0) {
    if (binary_exponent > 63) return false;
    const Uint128 numerator = Uint128{significand} << binary_exponent;
    if (numerator.high >= power) return false;
    q = DivideWide(numerator, power, remainder);
    rest = RestOf(remainder, power);
    return true;
  }
  // A divisor beyond 64 bits would leave a zero quotient.
  if (std::bit_width(power) - binary_exponent > 64) return false;
  const std::uint64_t divisor = power << -binary_exponent;
  q = significand / divisor;
  rest = RestOf(significand % divisor, divisor);
  return true;
}

// The same, exactly, in big integers: significand x 5^scale / 1, or
// significand / 5^-scale, times 2^(binary_exponent + scale).
std::uint64_t ScaledLong(std::uint64_t significand, int binary_exponent, int scale, Rest& rest) {
  BigInteger numerator(significand);
  BigInteger denominator(1);
  if (scale >= 0) {
    numerator.Multiply(BigInteger::PowerOfFive(scale));
  } else {
    denominator = BigInteger::PowerOfFive(-scale);
  }
  return ScaledQuotient(std::move(numerator), std::move(denominator), binary_exponent + scale,
                        rest);
}

void WriteDigits(std::uint64_t value, char* digits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// floor(magnitude x 10^scale) and its rest, the short way when it can.
// Forced inline with ScaledShort, as the compiler would not do for their
// four callers: the number text's 18 digits are the trace's hot path, where
// a call costs it about 1% of its time.
[[gnu::always_inline]] inline std::uint64_t Scaled(std::uint64_t significand, int binary_exponent,
                                                   int scale, Rest& rest) {
  std::uint64_t q = 0;
  if (ScaledShort(significand, binary_exponent, scale, q, rest)) return q;
  return ScaledLong(significand, binary_exponent, scale, rest);
}

// The `count` digits of q, 10^(count - 1) <= q < 10^count, rounded with its
// rest, written to digits as d1.d2d3... x 10^exponent10; returns the exponent,
// one more than exponent10 when the rounding carried into a new digit.
int RoundedDigits(std::uint64_t q, Rest rest, int exponent10, int count, char* digits) {
  const std::uint64_t lowest = kPowersOf10[static_cast<std::size_t>(count - 1)];
  const std::uint64_t beyond = kPowersOf10[static_cast<std::size_t>(count)];
  assert(q >= lowest && q < beyond);
  if (RoundsUp(q, rest)) ++q;
  if (q == beyond) {
    q = lowest;
    ++exponent10;
  }
  WriteDigits(q, digits, count);
  return exponent10;
}

// The first `count` significant digits of magnitude, rounded to nearest;
// returns their exponent. Forced inline, so that the number text's call has
// its count of 18 built in.
[[gnu::always_inline]] inline int LeadingDigits(Extended magnitude, int count, char* digits) {
  assert(!magnitude.IsZero() && !magnitude.IsNegative());
  assert(count >= 1 && count <= kMaxSignificantDigits);
  const std::uint64_t significand = magnitude.Significand();
  const int binary_exponent = magnitude.Exponent() - 63;  // magnitude = significand x 2^this
  // 10^low <= 2^Exponent() <= magnitude < 2^(Exponent() + 1) < 10^(low + 2),
  // so the decimal exponent is low + 1 or low. low + 1 is tried first, so
  // that the quotient is below 10^count either way.
  const int low = DecimalExponentOfPowerOfTwo(magnitude.Exponent());
  const int last = count - 1;
  Rest rest = Rest::kZero;
  const std::uint64_t high_q = Scaled(significand, binary_exponent, last - (low + 1), rest);
  if (high_q >= kPowersOf10[static_cast<std::size_t>(last)]) {
    return RoundedDigits(high_q, rest, low + 1, count, digits);
  }
  const std::uint64_t q = Scaled(significand, binary_exponent, last - low, rest);
  return RoundedDigits(q, rest, low, count, digits);
}

}  // namespace

EighteenDigits EighteenDigitsOf(Extended magnitude) {
  EighteenDigits result{};
  result.exponent = LeadingDigits(magnitude, 18, result.digits);
  return result;
}

SignificantDigits SignificantDigitsOf(Extended magnitude, int count) {
  SignificantDigits result{};
  result.count = count;
  result.exponent = LeadingDigits(magnitude, count, result.digits);
  return result;
}

}  // namespace runtime
