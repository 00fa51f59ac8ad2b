// The texts of exact values and their distance from the stored doubles.

#include "exact/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "exact/comparison.h"
#include "exact/error_measures.h"
#include "exact/fractions.h"
#include "runtime/conversions.h"

namespace {

// Checks how exact fractions are turned into decimal and fraction texts, and how far a held double
// lies from the exact value in units of its last place, relative error and correct digits.
// Expected values are written by hand as fraction texts and read by one helper, while two seeded
// random tests compare two ways to the same result. The tests stand alone except for the decimal
// separator, which the texts read from shared state, so a test that changes it must put it back.
mpq_class Fraction(const char* text) {
  mpq_class value(text, 10);
  // Reading a text does not reduce it, and GMP's equality and arithmetic need lowest terms: -6/20
  // must become -3/10 before it is compared.
  value.canonicalize();
  return value;
}

struct TextCase {
  const char* fraction;
  const char* number_text;
  const char* fraction_text;
};

class ExactTexts : public testing::TestWithParam<TextCase> {};

TEST_P(ExactTexts, NumberTextAndFraction) {
  const mpq_class value = Fraction(GetParam().fraction);
  EXPECT_EQ(exact::NumberText(value), GetParam().number_text);
  EXPECT_EQ(exact::FractionText(value), GetParam().fraction_text);
}

// Eighteen nines survive the rounding to 18 digits and carry only in the second one to 15, so the
// number text is 1 while the fraction text keeps every digit. The rows 1/10000 and 1/100000 sit on
// either side of the switch to exponent form.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExactTexts,
    testing::Values(TextCase{"0", "0", "0"}, TextCase{"7/10", "0.7", "7/10"},
                    TextCase{"-6/20", "-0.3", "-3/10"}, TextCase{"8/2", "4", "4"},
                    TextCase{"1/3", "0.333333333333333", "1/3"},
                    TextCase{"-2/3", "-0.666666666666667", "-2/3"},
                    // 18 digits first: ...54999 becomes ...5500, which then rounds
                    // up to 15; with 18 digits ...5499 it stays down.
                    TextCase{"1234567890123454999/1000000000000000000", "1.23456789012346",
                             "1234567890123454999/1000000000000000000"},
                    TextCase{"123456789012345499/100000000000000000", "1.23456789012345",
                             "123456789012345499/100000000000000000"},
                    TextCase{"1000000000000000", "1E15", "1000000000000000"},
                    TextCase{"1/10000", "0.0001", "1/10000"},
                    TextCase{"1/100000", "1E-5", "1/100000"},
                    TextCase{"999999999999999999/1000000000000000000", "1",
                             "999999999999999999/1000000000000000000"}),
    [](const testing::TestParamInfo<TextCase>& param_info) {
      // Test names may not hold the slash or minus of a fraction, so rows are named by position;
      // inserting a row renames those after it.
      return "case" + std::to_string(param_info.index);
    });

// A double's exact value has the double's own text: the two ways of taking
// 18 digits agree on values of every size.
TEST(ExactTexts, MatchTheTextOfDoublesExactly) {
  std::mt19937_64 random(20261222);
  std::printf("seed 20261222\n");
  for (int n = 0; n < 20000; ++n) {
    // Random bits, not a uniform real, make every exponent equally likely, so tiny, huge and
    // subnormal values all turn up.
    std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // Infinities and NaNs, about one pattern in 2048, have no fraction to compare.
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(exact::NumberText(exact::FromDouble(value)), runtime::FloatToStr(value))
        << std::hexfloat << value;
  }
}

TEST(ExactTexts, FollowTheDecimalSeparator) {
  runtime::SetDecimalSeparator(",");
  // An expectation that does not abort the test, so the point is restored below even when it
  // fails.
  EXPECT_EQ(exact::NumberText(Fraction("-1/8")), "-0,125");
  runtime::SetDecimalSeparator(".");
}

TEST(UlpDistance, InUnitsOfTheExactValuesDoubles) {
  const mpq_class seven_tenths = Fraction("7/10");
  const double stored = 0.7;
  const double distance = exact::UlpDistance(exact::FromDouble(stored), seven_tenths);
  EXPECT_GT(std::fabs(distance), 0.0);
  EXPECT_LE(std::fabs(distance), 0.5);
  const double next = std::nextafter(stored, 1.0);
  // The distance is signed, held minus exact: one double further up adds exactly one unit,
  // whichever side of 7/10 the stored value lies on.
  EXPECT_NEAR(exact::UlpDistance(exact::FromDouble(next), seven_tenths), distance + 1, 1e-12);
  EXPECT_EQ(exact::UlpDistance(Fraction("1/2"), Fraction("1/2")), 0.0);
  // Spacing 2^-52 just below 2 and 2^-51 from 2 on.
  EXPECT_EQ(exact::UlpDistance(Fraction("2"), exact::FromDouble(std::nextafter(2.0, 0.0))), 1.0);
  // The unit comes from the exact value, not the held one: 2 against the double just below it
  // counts 2^-52 as one unit, where the spacing at 2 would give a half.
  EXPECT_EQ(exact::UlpDistance(exact::FromDouble(std::nextafter(2.0, 3.0)), Fraction("2")), 1.0);
  // Beyond the doubles' range the distance is infinite rather than wrong.
  EXPECT_TRUE(std::isinf(exact::UlpDistance(exact::FromDouble(1e300), Fraction("0"))));
}

// Unreduced, the exact value gives the same distance to the last bit: on
// fractions of every size in terms multiplied out by a common factor, held
// values on them, one ulp off, far off, and exact zeros with a residue.
TEST(UlpDistance, OfAnUnreducedFractionIsTheSame) {
  std::mt19937_64 random(30);
  // Each pass adds two 31-bit pieces, small enough for an unsigned long of 32 bits, with a gap of
  // zeros between passes; six passes reach 537 bits. The result can be 0, hence the + 1 on
  // denominators and factors.
  const auto whole = [&](int limbs) {
    mpz_class value = 0;
    for (int i = 0; i < limbs; ++i) {
      value <<= 64;
      value += static_cast<unsigned long>(random() >> 33);
      value <<= 31;
      value += static_cast<unsigned long>(random() >> 33);
    }
    return value;
  };
  for (int round = 0; round < 3000; ++round) {
    const int limbs = 1 + static_cast<int>(random() % 6);
    // Odd rounds subtract a second number, so negative values occur as well.
    mpq_class exact(whole(limbs) - (round % 2 == 0 ? 0 : whole(limbs)), whole(limbs) + 1);
    if (round % 50 == 0) exact = 0;
    exact.canonicalize();
    double near = exact::ToDouble(exact);
    if (round % 3 == 1) near = std::nextafter(near, 0.0);
    // The 1e-300 vanishes beside any nonzero value here, none being below about 1e-161; it matters
    // only for an exact 0, as in round 100, where it becomes the residue.
    if (round % 7 == 2) near = near * 3 + 1e-300;
    const mpq_class held = std::isfinite(near) ? exact::FromDouble(near) : mpq_class(1);
    const mpz_class factor = whole(1 + static_cast<int>(random() % 3)) + 1;
    const mpz_class numerator = exact.get_num() * factor;
    const mpz_class denominator = exact.get_den() * factor;
    const double reduced = exact::UlpDistance(held, exact);
    const double unreduced = exact::UlpDistance(held, numerator, denominator);
    // Equality to the last bit is intended: a tolerance would hide a rounding that depends on the
    // common factor.
    ASSERT_EQ(unreduced, reduced) << exact.get_str() << " held " << held.get_str();
  }
  EXPECT_TRUE(std::isinf(exact::UlpDistance(exact::FromDouble(1e300), mpz_class(0), mpz_class(7))));
}

TEST(RelativeError, OfAHeldValue) {
  EXPECT_DOUBLE_EQ(*exact::RelativeError(Fraction("11/10"), Fraction("1")), 0.1);
  EXPECT_EQ(exact::RelativeError(Fraction("-1/2"), Fraction("-1")), 0.5);
  // Nothing can be relative to an exact 0, so the result is empty, not infinite.
  EXPECT_FALSE(exact::RelativeError(Fraction("1"), Fraction("0")));
}

TEST(Fractions, FromExtendedIsExact) {
  // The significand has its leading bit at 2^63, so 3 x 2^62 stands for 1.5, and 1.5 x 2^-3 =
  // 3/16.
  EXPECT_EQ(exact::FromExtended(runtime::Extended::FromParts(true, -3, std::uint64_t{3} << 62)),
            Fraction("-3/16"));
  // All 64 bits set give 2 x (2^64 - 1) = 2^65 - 2; a detour through a double would round it to
  // 2^65.
  EXPECT_EQ(exact::FromExtended(runtime::Extended::FromParts(false, 64, ~std::uint64_t{0})),
            Fraction("36893488147419103230"));
  EXPECT_EQ(exact::FromExtended(runtime::Extended()), 0);
}

// The sample's residue beside its exact 0, and a stored 0.7 beside 7/10.
TEST(Comparison, OfHeldAndExactValues) {
  // Text and fraction describe the exact value, so both are 0 although the held value is about
  // -7.4e-18.
  const exact::Comparison residue = exact::Compare(exact::FromDouble(-68 * 0x1p-63), 0);
  EXPECT_EQ(residue.text, "0");
  EXPECT_EQ(residue.fraction, "0");
  EXPECT_TRUE(residue.residue);
  EXPECT_FALSE(residue.same_text);

  const exact::Comparison seven = exact::Compare(exact::FromDouble(0.7), Fraction("7/10"));
  EXPECT_EQ(seven.text, "0.7");
  EXPECT_EQ(seven.fraction, "7/10");
  EXPECT_FALSE(seven.residue);
  EXPECT_TRUE(seven.same_text);
  EXPECT_LE(std::fabs(seven.ulps), 0.5);
}

TEST(Comparison, ShortFractionsOnly) {
  // The limit counts characters, sign and slash included: -1/3 has four. The default admits the 34
  // characters of the stored 0.1.
  EXPECT_EQ(exact::ShortFraction(Fraction("-1/3"), 4), "-1/3");
  EXPECT_FALSE(exact::ShortFraction(Fraction("-1/3"), 3));
  EXPECT_EQ(exact::ShortFraction(exact::FromDouble(0.1)), "3602879701896397/36028797018963968");
  EXPECT_FALSE(exact::ShortFraction(exact::FromDouble(1e-30)));
}

struct TrustCase {
  double condition;
  int digits;
};

class TrustedDigits : public testing::TestWithParam<TrustCase> {};

TEST_P(TrustedDigits, FromTheConditionNumber) {
  EXPECT_EQ(exact::TrustedDigits(GetParam().condition), GetParam().digits);
}

// The rows fit 15 less the whole powers of ten in the condition number, stopping at 0: 45.56 holds
// one, 4e12 twelve.
INSTANTIATE_TEST_SUITE_P(Cases, TrustedDigits,
                         testing::Values(TrustCase{1, 15}, TrustCase{1.8, 15}, TrustCase{45.56, 14},
                                         TrustCase{4e12, 3}, TrustCase{1e16, 0},
                                         TrustCase{1e300, 0}));

// An empty count means there is nothing to count, which differs from 0, no digit right.
struct DigitsCase {
  const char* held;
  const char* exact;
  std::optional<int> digits;
};

class CorrectDigits : public testing::TestWithParam<DigitsCase> {};

TEST_P(CorrectDigits, AgainstTheExactValue) {
  EXPECT_EQ(exact::CorrectDigits(Fraction(GetParam().held), Fraction(GetParam().exact)),
            GetParam().digits);
}

// The 81/94 row pins the comparison to values rounded to 15 digits: unrounded, the relative error
// is about 6.2e-16, which would pass for 15. Errors as large as the value or larger give 0, never
// a negative count.
INSTANTIATE_TEST_SUITE_P(Cases, CorrectDigits,
                         testing::Values(
                             // The same 15 digits, though not the same value.
                             DigitsCase{"1000000000000001/1000000000000000000", "1/1000", 15},
                             // One unit off in the 15th digit is 14 right.
                             DigitsCase{"861702127659575/1000000000000000", "81/94", 14},
                             DigitsCase{"1002/1000", "1", 2}, DigitsCase{"0", "1", 0},
                             DigitsCase{"-1", "1", 0}, DigitsCase{"3", "1", 0},
                             // An exact 0 has no digits to count.
                             DigitsCase{"1/1000000000000000000", "0", std::nullopt},
                             DigitsCase{"0", "0", std::nullopt}));

}  // namespace
