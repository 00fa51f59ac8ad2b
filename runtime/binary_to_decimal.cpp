#include "runtime/binary_to_decimal.h"

#include <bit>
#include <cmath>
#include <utility>

#include "runtime/big_integer.h"
#include "small_powers.h"
#include "runtime/uint128.h"

namespace runtime {

namespace {

constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000u;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000u;

// floor(significand x 2^binary_exponent x 10^scale) and its rest, in 128-bit
// integer arithmetic where that suffices: for about 1E-10 to 1E38, the values
// a trace mostly shows. The callers' quotients are below 10^18.
bool ScaledShort(std::uint64_t significand, int binary_exponent, int scale, std::uint64_t& q,
                 Rest& rest) {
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
  return ScaledQuotient(std::move(numerator), std::move(denominator), binary_exponent + scale, rest);
}

void WriteDigits(std::uint64_t value, char* digits, int count) {
  for (int i = count - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// q and its rest scaled by 10^(17 - exponent10); false when q shows that the
// value is below 10^exponent10.
bool Finish(std::uint64_t q, Rest rest, int exponent10, EighteenDigits& result) {
  if (q < kTenTo17) return false;
  if (RoundsUp(q, rest)) ++q;
  result.exponent = exponent10;
  if (q == kTenTo18) {
    q = kTenTo17;
    ++result.exponent;
  }
  WriteDigits(q, result.digits, 18);
  return true;
}

}  // namespace

EighteenDigits EighteenDigitsOf(Extended magnitude) {
  const std::uint64_t significand = magnitude.Significand();
  const int binary_exponent = magnitude.Exponent() - 63;  // magnitude = significand x 2^this
  // 10^k <= magnitude < 10^(k+1) for k one of these two; the larger first,
  // so that every quotient tried is below 10^18.
  const int low_guess = static_cast<int>(std::floor(magnitude.Exponent() * 0.301029995663981195));
  EighteenDigits result{};
  for (int k : {low_guess + 1, low_guess}) {
    std::uint64_t q = 0;
    Rest rest = Rest::kZero;
    if (!ScaledShort(significand, binary_exponent, 17 - k, q, rest)) break;
    if (Finish(q, rest, k, result)) return result;
  }
  for (int k : {low_guess + 1, low_guess}) {
    Rest rest = Rest::kZero;
    const std::uint64_t q = ScaledLong(significand, binary_exponent, 17 - k, rest);
    if (Finish(q, rest, k, result)) break;
  }
  return result;
}

}  // namespace runtime
