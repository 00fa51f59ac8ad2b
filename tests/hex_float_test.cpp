// Hexadecimal float text: exact bits, normalized, as strtod and strtold read it.

#include "runtime/hex_float.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "runtime/extended.h"

namespace {

using runtime::Extended;

TEST(HexFloat, WritesEveryBitNormalized) {
  const struct {
    Extended value;
    const char* text;
  } cases[] = {
      {1.0, "0x1p+0"},
      {3.0, "0x1.8p+1"},
      {-0.5, "-0x1p-1"},
      {0.0, "0x0p+0"},
      {-0.0, "-0x0p+0"},
      {0.1, "0x1.999999999999ap-4"},
      {DBL_MAX, "0x1.fffffffffffffp+1023"},
      // A subnormal double is written normalized, which reads back exactly.
      {0x1p-1074, "0x1p-1074"},
      {0x1.8p-1070, "0x1.8p-1070"},
      // The 64-bit significand's last bit needs the sixteenth digit.
      {Extended::FromParts(false, 0, 0x8000000000000001), "0x1.0000000000000002p+0"},
      {Extended::FromParts(true, -16400, ~std::uint64_t{0}), "-0x1.fffffffffffffffep-16400"},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::HexFloat(c.value), c.text) << c.text;
}

}  // namespace
