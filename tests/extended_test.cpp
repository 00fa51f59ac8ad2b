// Extended's operations on cases whose exact results are known: ties at the
// rounding place and one unit beside them, carries, cancellations, signed
// zeros, the ends of the range and subnormal narrowing. No long double, so
// this runs on every target.

#include "runtime/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <tuple>

namespace {

using runtime::Extended;

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// The parts, so that +0 and -0 differ and a failure shows all three.
std::tuple<bool, std::int32_t, std::uint64_t> Parts(Extended value) {
  return {value.IsNegative(), value.Exponent(), value.Significand()};
}

constexpr Extended Parts(bool negative, std::int32_t exponent, std::uint64_t significand) {
  return Extended::FromParts(negative, exponent, significand);
}

struct BinaryCase {
  const char* name;
  double a;
  double b;
  Extended expected;
};

TEST(Extended, MultiplyRoundsTheExactProductOnce) {
  const BinaryCase cases[] = {
      // 1 + 2^-12 + 2^-52 + 2^-64: a tie, the kept part even.
      {"tie down to even", 0x1.0000000000001p0, 0x1.001p0, Parts(false, 0, 0x8008000000000800)},
      // 1 + 2^-11 + 2^-12 + 2^-52 + 2^-63 + 2^-64: a tie, the kept part odd.
      {"tie up to even", 0x1.0000000000001p0, 0x1.003p0, Parts(false, 0, 0x8018000000000802)},
      // 1 + 2^-12 + 2^-51 + 2^-64 + 2^-104: a unit beside the tie.
      {"above a tie", 0x1.0000000000001p0, 0x1.0010000000001p0,
       Parts(false, 0, 0x8008000000001001)},
      // The sample's del x -0.3 is 1 + 17 x 2^-61, not 1.
      {"sample product", -0x1.aaaaaaaaaaaabp+1, -0.3, Parts(false, 0, 0x8000000000000044)},
      // (2 - 2^-52)^2 x 2^2046, beyond any double.
      {"DBL_MAX squared", DBL_MAX, -DBL_MAX, Parts(true, 2047, 0xFFFFFFFFFFFFF000)},
      {"smallest subnormal squared", DBL_TRUE_MIN, DBL_TRUE_MIN, Parts(false, -2148, kTop)},
      {"subnormal times normal", 0x0.8p-1022, 0x1.8p0, Parts(false, -1023, 0xC000000000000000)},
      {"negative zero", -0.0, 3.0, Parts(true, 0, 0)},
      {"two negatives", -2.0, -0.0, Parts(false, 0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parts(runtime::Multiply(c.a, c.b)), Parts(c.expected)) << c.name;
  }
}

TEST(Extended, DivideRoundsTheQuotientByItsRemainder) {
  const BinaryCase cases[] = {
      {"one third", 1.0, 3.0, Parts(false, -2, 0xAAAAAAAAAAAAAAAB)},
      {"two thirds", -2.0, 3.0, Parts(true, -1, 0xAAAAAAAAAAAAAAAB)},
      {"exact", 6.0, -0.75, Parts(true, 3, kTop)},
      // 2^-2098 (1 + 2^-53 + 2^-106 + ...): far below a half, rounds down.
      {"smallest by largest", DBL_TRUE_MIN, DBL_MAX, Parts(false, -2098, 0x8000000000000400)},
      {"largest by smallest", DBL_MAX, DBL_TRUE_MIN, Parts(false, 2097, 0xFFFFFFFFFFFFF800)},
      {"zero dividend", -0.0, -5.0, Parts(false, 0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parts(runtime::Divide(c.a, c.b)), Parts(c.expected)) << c.name;
  }
}

TEST(Extended, SubtractAlignsAndRoundsOnce) {
  const struct {
    const char* name;
    double minuend;
    Extended subtrahend;
    Extended expected;
  } cases[] = {
      // The sample's residue: -68 x 2^-63 where double arithmetic gives 0.
      {"sample residue", 1.0, Parts(false, 0, 0x8000000000000044),
       Parts(true, -57, 0x8800000000000000)},
      {"exact cancellation", 0x1.5p-3, 0x1.5p-3, Parts(false, 0, 0)},
      {"negative cancellation", -0x1.5p-3, -0x1.5p-3, Parts(false, 0, 0)},
      {"+0 - +0", 0.0, 0.0, Parts(false, 0, 0)},
      {"+0 - -0", 0.0, -0.0, Parts(false, 0, 0)},
      {"-0 - +0", -0.0, 0.0, Parts(true, 0, 0)},
      {"-0 - -0", -0.0, -0.0, Parts(false, 0, 0)},
      {"zero minuend", -0.0, Parts(false, 5, kTop | 1), Parts(true, 5, kTop | 1)},
      // 1 + (1 - 2^-64): a carry out of the top, a tie, to even 2.
      {"carry onto a tie", 1.0, Parts(true, -1, ~std::uint64_t{0}), Parts(false, 1, kTop)},
      // 1 - 2^-65 is a tie between 1 - 2^-64 (odd) and 1.
      {"tie below one", 1.0, Parts(false, -65, kTop), Parts(false, 0, kTop)},
      // 1 - 2^-65 - 2^-128 is a unit beside it.
      {"below the tie", 1.0, Parts(false, -65, kTop | 1), Parts(false, -1, ~std::uint64_t{0})},
      {"sticky only", 1.0, Parts(false, -200, kTop), Parts(false, 0, kTop)},
      {"sticky below a whole number", 1.0, Parts(true, -200, kTop), Parts(false, 0, kTop)},
      {"cancellation to one bit", 1.0, Parts(false, -1, ~std::uint64_t{0}),
       Parts(false, -64, kTop)},
      {"subnormal minuend", DBL_TRUE_MIN, Parts(false, -1075, kTop), Parts(false, -1075, kTop)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parts(runtime::Subtract(c.minuend, c.subtrahend)), Parts(c.expected)) << c.name;
  }
}

TEST(Extended, StoreDoubleRoundsOnceAtTheDoublesPlace) {
  const struct {
    const char* name;
    Extended value;
    double expected;
  } cases[] = {
      {"tie down to even", Parts(false, 0, kTop | 1 << 10), 1.0},
      {"tie up to even", Parts(false, 0, kTop | 3 << 10), 0x1.0000000000002p0},
      {"above a tie", Parts(false, 0, kTop | 1 << 10 | 1), 0x1.0000000000001p0},
      {"carry to the next power", Parts(true, 0, ~std::uint64_t{0}), -2.0},
      {"largest double", Parts(false, 1023, 0xFFFFFFFFFFFFFBFF), DBL_MAX},
      {"negative zero", Parts(true, 0, 0), -0.0},
      // Subnormals are rounded at their own place, straight from 64 bits:
      // half the smallest subnormal is a tie to even zero, anything more is it.
      {"half the smallest subnormal", Parts(true, -1075, kTop), -0.0},
      {"above half of it", Parts(false, -1075, kTop | 1), DBL_TRUE_MIN},
      {"three quarters of it", Parts(false, -1075, 0xC000000000000000), DBL_TRUE_MIN},
      {"far below it", Parts(false, -1200, kTop), 0.0},
      {"largest subnormal rounds up to DBL_MIN", Parts(false, -1023, 0xFFFFFFFFFFFFF800), DBL_MIN},
      // 1025.5 - 2^-50 and 1024.5 + 2^-50 smallest subnormals: rounding to 53
      // bits first would make them ties and round them the wrong way.
      {"no double rounding down",
       Parts(false, -1064, (std::uint64_t{1025} << 53) + (std::uint64_t{1} << 52) - 8),
       1025 * DBL_TRUE_MIN},
      {"no double rounding up",
       Parts(false, -1064, (std::uint64_t{1024} << 53) + (std::uint64_t{1} << 52) + 8),
       1025 * DBL_TRUE_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(runtime::StoreDouble(c.value)),
              std::bit_cast<std::uint64_t>(c.expected))
        << c.name;
  }
}

TEST(Extended, StoreDoubleOverflowsOnlyBeyondTheLargestDouble) {
  // DBL_MAX and a half unit is a tie; DBL_MAX is odd, so it rounds up, out.
  EXPECT_THROW(runtime::StoreDouble(Parts(false, 1023, 0xFFFFFFFFFFFFFC00)), runtime::EOverflow);
  EXPECT_THROW(runtime::StoreDouble(Parts(true, 1024, kTop)), runtime::EOverflow);
  EXPECT_THROW(runtime::StoreDouble(runtime::Multiply(DBL_MAX, DBL_MAX)), runtime::EOverflow);
  EXPECT_EQ(runtime::StoreDouble(Parts(true, 1023, 0xFFFFFFFFFFFFFBFF)), -DBL_MAX);
}

}  // namespace
