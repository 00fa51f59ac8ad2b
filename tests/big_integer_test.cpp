// The big integers under the exact ends of number reading and writing.

#include "runtime/big_integer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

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

// x + y, limb by limb (the class itself needs no addition of two big numbers).
BigInteger Sum(const BigInteger& x, const BigInteger& y) {
  const int limbs = (std::max(x.BitLength(), y.BitLength()) + 31) / 32;
  std::vector<std::uint32_t> sum;
  std::uint64_t carry = 0;
  for (int i = 0; i < limbs; ++i) {
    const auto at = static_cast<std::size_t>(i) * 32;
    carry += (x.BitsFrom(at) & 0xFFFFFFFFu) + (y.BitsFrom(at) & 0xFFFFFFFFu);
    sum.push_back(static_cast<std::uint32_t>(carry));
    carry >>= 32;
  }
  BigInteger value(carry);
  for (auto limb = sum.rbegin(); limb != sum.rend(); ++limb) {
    value.ShiftLeft(32);
    value.MultiplyAdd(1, *limb);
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

// (a x b + c) / b is a with remainder c, for c below b: operands from one
// limb to dozens, each limb drawn from the patterns that make long division
// work hardest (zeros, all ones, a lone top or bottom bit, random bits, a few
// low bits), so that divisors come odd and even, with a low run of zero
// limbs, and with every normalizing shift of the top limb.
TEST(BigInteger, DivisionUndoesMultiplication) {
  constexpr std::uint32_t kSeed = 20261222;
  std::mt19937_64 random(kSeed);
  auto limb = [&random]() -> std::uint32_t {
    const auto bits = static_cast<std::uint32_t>(random());
    switch (random() % 6) {
      case 0:
        return 0;
      case 1:
        return 0xFFFFFFFFu;
      case 2:
        return 0x80000000u;
      case 3:
        return 1;
      case 4:
        return bits >> (random() % 32);
      default:
        return bits;
    }
  };
  // A number of exactly `limbs` limbs (none for 0).
  auto draw = [&](int limbs) {
    BigInteger value;
    for (int i = 0; i < limbs; ++i) {
      std::uint32_t next = limb();
      while (i == 0 && next == 0) next = limb();
      value.ShiftLeft(32);
      value.MultiplyAdd(1, next);
    }
    return value;
  };
  auto limbs = [&random](int most) {
    return 1 + static_cast<int>(random() % static_cast<std::uint64_t>(most));
  };
  for (int i = 0; i < 20'000; ++i) {
    const BigInteger a = draw(limbs(20));
    const int divisor_limbs = limbs(20);
    const BigInteger b = draw(divisor_limbs);
    // Fewer limbs than b, so below it; for a one-limb b, below its value.
    BigInteger c = draw(static_cast<int>(random() % static_cast<std::uint64_t>(divisor_limbs)));
    if (divisor_limbs == 1) c = BigInteger(random() % b.Low64());
    BigInteger product = a;
    product.Multiply(b);
    BigInteger sum = Sum(product, c);
    const BigInteger quotient = sum.DivideBy(b);
    ASSERT_EQ(Compare(quotient, a), 0) << "seed " << kSeed << ", case " << i;
    ASSERT_EQ(Compare(sum, c), 0) << "seed " << kSeed << ", case " << i;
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
