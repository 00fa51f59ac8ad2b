// The 128-bit product and quotient on 64-bit words.

#include "runtime/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>

namespace {

using runtime::DivideWide;
using runtime::MultiplyWide;

constexpr std::uint64_t kOnes = ~std::uint64_t{0};
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

std::pair<std::uint64_t, std::uint64_t> Product(std::uint64_t a, std::uint64_t b) {
  const runtime::Uint128 product = MultiplyWide(a, b);
  return {product.high, product.low};
}

std::pair<std::uint64_t, std::uint64_t> Quotient(std::uint64_t high, std::uint64_t low,
                                                 std::uint64_t divisor) {
  std::uint64_t remainder = 0;
  const std::uint64_t quotient = DivideWide(runtime::Uint128{high, low}, divisor, remainder);
  return {quotient, remainder};
}

TEST(Uint128, MultiplyGivesAllHundredAndTwentyEightBits) {
  const struct {
    std::uint64_t a, b, high, low;
  } cases[] = {
      {0, kOnes, 0, 0},
      {kOnes, kOnes, kOnes - 1, 1},
      {0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFE00000001},
      {std::uint64_t{1} << 32, std::uint64_t{1} << 32, 1, 0},
      {kTop, 2, 1, 0},
      // Every partial product carries into the middle sum.
      {0xFFFFFFFFFFFFF800, 0xFFFFFFFFFFFFF800, 0xFFFFFFFFFFFFF000, 0x0000000000400000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Product(c.a, c.b), std::make_pair(c.high, c.low)) << std::hex << c.a << " x " << c.b;
  }
}

TEST(Uint128, DivideGivesQuotientAndRemainder) {
  const struct {
    std::uint64_t high, low, divisor, quotient, remainder;
  } cases[] = {
      {1, 0, kTop, 2, 0},
      {kOnes - 1, 1, kOnes, kOnes, 0},  // (2^64 - 1)^2
      {kOnes - 1, kOnes, kOnes, kOnes, kOnes - 1},
      // 2^127 / (2^63 + 1): the first digit's estimate is two too large.
      {kTop, 0, kTop + 1, kOnes - 1, 2},
      {0, 12345, kTop, 0, 12345},
      {0x7FFFFFFF00000000, 0, 0x80000000FFFFFFFF, 0xFFFFFFFC00000009, 0x7FFFFFF300000009},
      // Divisors without their top bit are normalized first.
      {0, 100, 7, 14, 2},
      {2, 5, 3, 0xAAAAAAAAAAAAAAAC, 1},
      // Even divisors: powers of two, and even ones with a low run of zeros.
      {1, 0, 2, kTop, 0},
      {3, 7, 4, 0xC000000000000001, 3},
      {kTop - 1, kOnes, kTop, kOnes, kTop - 1},
      {0, kOnes, 1, kOnes, 0},
      {5, 0, 6, 0xD555555555555555, 2},
      {0x123456789, 0xABCDEF, 0x1000000000, 0x1234567890000000, 0xABCDEF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quotient(c.high, c.low, c.divisor), std::make_pair(c.quotient, c.remainder))
        << std::hex << c.high << ":" << c.low << " / " << c.divisor;
  }
}

#ifdef __SIZEOF_INT128__
// Where the compiler has a 128-bit type, it is the reference for random words.
__extension__ using Reference = unsigned __int128;

TEST(Uint128, AgreesWithTheCompilersHundredAndTwentyEightBitType) {
  constexpr std::uint64_t kSeed = 7;
  std::printf("seed %llu\n", static_cast<unsigned long long>(kSeed));
  std::mt19937_64 random(kSeed);
  // Random words, sometimes cut to a few bits so that digits of zero and
  // of all ones occur.
  const auto word = [&random] {
    const std::uint64_t bits = random();
    switch (random() % 4) {
      case 0:
        return bits >> (random() % 64);
      case 1:
        return bits | (kOnes << (random() % 64));
      default:
        return bits;
    }
  };
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t a = word();
    const std::uint64_t b = word();
    const Reference product = Reference{a} * b;
    ASSERT_EQ(Product(a, b), std::make_pair(static_cast<std::uint64_t>(product >> 64),
                                            static_cast<std::uint64_t>(product)))
        << std::hex << a << " x " << b;
    // Divisors of every shape: normalized or not, odd or even, down to
    // powers of two; never zero.
    std::uint64_t divisor = b;
    switch (i % 4) {
      case 0:
        divisor |= kTop;
        break;
      case 1:
        divisor <<= random() % 64;
        break;
      case 2:
        divisor = std::uint64_t{1} << (random() % 64);
        break;
      default:
        break;
    }
    if (divisor == 0) divisor = kTop >> (random() % 64);
    const std::uint64_t high = a % divisor;
    const std::uint64_t low = word();
    const Reference dividend = (Reference{high} << 64) | low;
    ASSERT_EQ(Quotient(high, low, divisor),
              std::make_pair(static_cast<std::uint64_t>(dividend / divisor),
                             static_cast<std::uint64_t>(dividend % divisor)))
        << std::hex << high << ":" << low << " / " << divisor;
  }
}
#endif

}  // namespace
