// The big integers under the exact ends of number reading and writing.

#include "runtime/big_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using runtime::BigInteger;

BigInteger FromHex(const std::string& hex) {
  BigInteger value;
  for (char c : hex) {
    value.ShiftLeft(4);
    value.MultiplyAdd(1, static_cast<std::uint32_t>(std::stoul(std::string(1, c), nullptr, 16)));
  }
  return value;
}

struct DivisionCase {
  const char* dividend;
  const char* divisor;
  const char* quotient;
  const char* remainder;
};

// Knuth's long division: a single-limb divisor, an estimate that needs its
// correction, and the rare add-back after a too-large quotient limb.
TEST(BigInteger, DividesWithQuotientAndRemainder) {
  const DivisionCase cases[] = {
      {"7fffffff800000000000000000000000", "800000000000000000000001", "fffffffe",
       "7fffffffffffffff00000002"},  // adds back
      {"80000000fffffffe00000000", "80000000ffffffff", "ffffffff", "7fffffffffffffff"},
      {"123456789abcdef0123456789", "fedcba98", "1249249251a1f57be", "efa142b9"},
      {"fedcba98", "123456789abcdef0123456789", "0", "fedcba98"},
      {"100000000000000000000000000000000", "100000000000000000000000000000000", "1", "0"},
  };
  for (const DivisionCase& c : cases) {
    BigInteger rest = FromHex(c.dividend);
    const BigInteger quotient = rest.DivideBy(FromHex(c.divisor));
    EXPECT_EQ(Compare(quotient, FromHex(c.quotient)), 0) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(Compare(rest, FromHex(c.remainder)), 0) << c.dividend << " % " << c.divisor;
  }
}

// (a x b + c) / b is a with remainder c, for c below b: many shapes of
// operands, from one limb to dozens.
TEST(BigInteger, DivisionUndoesMultiplication) {
  constexpr std::uint32_t kSeed = 20261222;
  std::mt19937_64 random(kSeed);
  auto draw = [&random](int max_limbs) {
    BigInteger value(random() | 1);
    const int limbs = static_cast<int>(random() % static_cast<std::uint64_t>(max_limbs));
    for (int i = 0; i < limbs; ++i) {
      // Runs of all-ones and all-zeros limbs make the estimates work hardest.
      const std::uint64_t kind = random() % 4;
      value.ShiftLeft(32);
      value.MultiplyAdd(1, kind == 0 ? 0u : kind == 1 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(random()));
    }
    return value;
  };
  for (int i = 0; i < 20'000; ++i) {
    const BigInteger a = draw(20);
    BigInteger b = draw(20);
    b.ShiftLeft(32);  // above any c below
    const auto c = static_cast<std::uint32_t>(random());
    b.MultiplyAdd(1, c == 0xFFFFFFFFu ? 0 : 1);
    BigInteger product = a;
    product.Multiply(b);
    product.MultiplyAdd(1, c);
    const BigInteger quotient = product.DivideBy(b);
    ASSERT_EQ(Compare(quotient, a), 0) << "seed " << kSeed << ", case " << i;
    ASSERT_EQ(Compare(product, BigInteger(c)), 0) << "seed " << kSeed << ", case " << i;
  }
}

TEST(BigInteger, PowersOfFiveAgreeWithRepeatedMultiplication) {
  BigInteger power(1);
  for (int exponent = 0; exponent <= 17'000; ++exponent) {
    if (exponent % 97 == 0 || exponent % 256 < 2) {
      ASSERT_EQ(Compare(BigInteger::PowerOfFive(exponent), power), 0) << "5^" << exponent;
    }
    power.MultiplyAdd(5, 0);
  }
}

}  // namespace
