// Failure kinds, the error box's text, and the arithmetic they come from.

#include "runtime/failures.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "runtime/extended.h"

namespace {

using runtime::Extended;

TEST(ErrorBoxText, AddsAFullStopAfterCharactersSortingAfterIt) {
  const struct {
    const char* message;
    const char* box;
  } cases[] = {
      {"0 による浮動小数点数除算", "0 による浮動小数点数除算."},
      {"不正な浮動小数点数演算命令", "不正な浮動小数点数演算命令."},
      {"浮動小数点数のオーバーフロー", "浮動小数点数のオーバーフロー."},
      {"'' は浮動小数点数ではありません", "'' は浮動小数点数ではありません."},
      {"abc/", "abc/."},
      {"abc.", "abc."},  // "." itself does not sort after "."
      {"abc-", "abc-"},
      {"abc,", "abc,"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(runtime::ErrorBoxText(c.message), c.box) << c.message;
}

TEST(Failures, MathFailuresShareAKindAndCarryTheirMessages) {
  const runtime::EMathError& zero = runtime::EZeroDivide();
  const runtime::EMathError& invalid = runtime::EInvalidOp();
  const runtime::EMathError& overflow = runtime::EOverflow();
  EXPECT_STREQ(zero.what(), "0 による浮動小数点数除算");
  EXPECT_STREQ(invalid.what(), "不正な浮動小数点数演算命令");
  EXPECT_STREQ(overflow.what(), "浮動小数点数のオーバーフロー");
  EXPECT_STREQ(runtime::NotAFloat("a b").what(), "'a b' は浮動小数点数ではありません");
  EXPECT_STREQ(runtime::NotAnInteger("").what(), "'' は数値ではありません");
}

// A quoted text may hold NUL characters: the message keeps every character,
// and the full stop depends on the real last one, not on where a C string ends.
TEST(Failures, MessagesCarryTextsWithNulWhole) {
  using namespace std::string_literals;
  for (const std::string& text : {"\0"s, "1\0"s, "\0x"s, "a\0\0b"s}) {
    const std::string as_float = "'" + text + "' は浮動小数点数ではありません";
    const std::string as_integer = "'" + text + "' は数値ではありません";
    EXPECT_EQ(runtime::NotAFloat(text).Message(), as_float);
    EXPECT_EQ(runtime::NotAnInteger(text).Message(), as_integer);
    EXPECT_EQ(runtime::ErrorBoxText(as_float), as_float + ".");
  }
  EXPECT_EQ(runtime::ErrorBoxText("abc\0"s), "abc\0"s);  // NUL sorts before "."
  EXPECT_EQ(runtime::ErrorBoxText("\0abc"s), "\0abc."s);
}

// 1 + 2^-63 has a 64-bit significand; at double precision it would be 1.
TEST(Arithmetic, IntermediatesCarryASixtyFourBitSignificand) {
  EXPECT_NE(runtime::Subtract(1.0, Extended{-0x1p-63}), Extended{1.0});
}

TEST(Arithmetic, StoringRoundsToDoubleAndOverflowsPastItsRange) {
  EXPECT_EQ(runtime::StoreDouble(runtime::Subtract(1.0, Extended{-0x1p-60})), 1.0);
  EXPECT_EQ(runtime::StoreDouble(Extended{DBL_MAX}), DBL_MAX);
  EXPECT_EQ(runtime::StoreDouble(runtime::Multiply(0x1p-550, 0x1p-550)), 0.0);  // underflow is silent
  EXPECT_THROW(runtime::StoreDouble(runtime::Multiply(DBL_MAX, 2)), runtime::EOverflow);
  EXPECT_THROW(runtime::StoreDouble(runtime::Multiply(-0x1p+1000, 0x1p+24)), runtime::EOverflow);
}

TEST(Arithmetic, DivisionByZeroFails) {
  EXPECT_EQ(runtime::Divide(1, 4), Extended{0.25});
  EXPECT_THROW(runtime::Divide(1, 0), runtime::EZeroDivide);
  EXPECT_THROW(runtime::Divide(-1, -0.0), runtime::EZeroDivide);
  EXPECT_THROW(runtime::Divide(0, 0), runtime::EInvalidOp);
  EXPECT_THROW(runtime::Divide(-0.0, 0), runtime::EInvalidOp);
}

}  // namespace
