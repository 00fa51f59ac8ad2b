// The 18-digit conversion behind FloatToStr, checked exactly at both ends of
// every binade of the extended range, against products of big integers (no
// division, unlike the conversion itself).

#include "runtime/binary_to_decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/big_integer.h"
#include "runtime/extended.h"

namespace {

using runtime::BigInteger;
using runtime::Extended;

// The sign of a x 5^a5 x 2^a2 - b x 5^b5 x 2^b2.
int CompareScaled(std::uint64_t a, int a5, int a2, std::uint64_t b, int b5, int b2) {
  BigInteger x(a);
  BigInteger y(b);
  const int five = a5 - b5;
  const int two = a2 - b2;
  if (five >= 0) {
    x.Multiply(BigInteger::PowerOfFive(five));
  } else {
    y.Multiply(BigInteger::PowerOfFive(-five));
  }
  if (two >= 0) {
    x.ShiftLeft(two);
  } else {
    y.ShiftLeft(-two);
  }
  return Compare(x, y);
}

// Whether digits x 10^(exponent - 17) is value rounded to 18 significant
// digits, to nearest with ties to even.
::testing::AssertionResult IsEighteenDigitRounding(Extended value,
                                                   const runtime::EighteenDigits& got) {
  const std::string text(got.digits, 18);
  if (text.find_first_not_of("0123456789") != std::string::npos || text[0] == '0') {
    return ::testing::AssertionFailure() << "digits " << text;
  }
  const std::uint64_t digits = std::stoull(text);
  const std::uint64_t significand = value.Significand();
  const int twos = value.Exponent() - 63;
  const int unit = got.exponent - 17;  // digits are units of 10^unit
  // 2 x value against (2 x digits -+ 1) x 10^unit: within half a unit.
  const int below = CompareScaled(significand, 0, twos + 1, 2 * digits - 1, unit, unit);
  const int above = CompareScaled(significand, 0, twos + 1, 2 * digits + 1, unit, unit);
  if (below < 0 || above > 0) {
    return ::testing::AssertionFailure() << text << "E" << got.exponent << " is not the nearest";
  }
  if ((below == 0 || above == 0) && digits % 2 != 0) {
    return ::testing::AssertionFailure() << text << "E" << got.exponent << " on a tie, odd";
  }
  // 1.00...0 may stand for a value just below a power of ten only where the
  // 18 digits one place lower round up to it.
  constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000u;
  if (digits == kTenTo18 / 10 &&
      CompareScaled(significand, 0, twos + 1, 2 * kTenTo18 - 1, unit - 1, unit - 1) < 0) {
    return ::testing::AssertionFailure() << text << "E" << got.exponent << " one place too high";
  }
  return ::testing::AssertionSuccess();
}

TEST(DecimalExponentOfPowerOfTwo, IsExactOverItsWholeRange) {
  // 10^k <= 2^e < 10^(k+1), with 2^e and 10^(k+1) carried along exactly;
  // below 1, 2^-e is never a power of ten, so k(-e) = -k(e) - 1.
  BigInteger power_of_two(1);
  BigInteger next_power_of_ten(10);
  int k = 0;
  EXPECT_EQ(runtime::DecimalExponentOfPowerOfTwo(0), 0);
  for (int e = 1; e <= runtime::kMaxPowerOfTwoExponent; ++e) {
    power_of_two.MultiplyAdd(2, 0);
    while (Compare(next_power_of_ten, power_of_two) <= 0) {
      next_power_of_ten.MultiplyAdd(10, 0);
      ++k;
    }
    ASSERT_EQ(runtime::DecimalExponentOfPowerOfTwo(e), k) << e;
    ASSERT_EQ(runtime::DecimalExponentOfPowerOfTwo(-e), -k - 1) << -e;
  }
}

TEST(EighteenDigits, AreExactAtBothEndsOfEveryBinade) {
  for (int e = Extended::kMinSubnormalExponent; e <= Extended::kMaxExponent; ++e) {
    for (const std::uint64_t significand : {std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
      const Extended value = Extended::FromParts(false, e, significand);
      ASSERT_TRUE(IsEighteenDigitRounding(value, runtime::EighteenDigitsOf(value)))
          << "2^" << e << " x " << significand << " / 2^63";
    }
  }
}

// Exact powers of ten, a carry across one, and the ends of the range.
TEST(EighteenDigits, KnownValues) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
  const struct {
    Extended value;
    const char* digits;
    int exponent;
  } cases[] = {
      {Extended{1.0}, "100000000000000000", 0},
      {Extended{1e18}, "100000000000000000", 18},
      {Extended::FromParts(false, -1, kAllOnes), "100000000000000000", 0},  // 1 - 2^-64
      {Extended{1e-300}, "100000000000000003", -300},
      {Extended::FromParts(false, Extended::kMaxExponent, kAllOnes), "118973149535723177", 4932},
      {Extended::FromParts(false, Extended::kMinSubnormalExponent, kTop), "364519953188247460",
       -4951},
  };
  for (const auto& c : cases) {
    const runtime::EighteenDigits got = runtime::EighteenDigitsOf(c.value);
    EXPECT_EQ(std::string(got.digits, 18), c.digits) << c.digits;
    EXPECT_EQ(got.exponent, c.exponent) << c.digits;
    EXPECT_TRUE(IsEighteenDigitRounding(c.value, got)) << c.digits;
  }
}

}  // namespace
