// Number texts: the shown form of every real number, and the syntax and
// rounding of the count and cell texts.

#include "runtime/conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ios>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using runtime::Extended;

// Values beyond a double are built from their parts (value = significand x
// 2^(exponent - 63)), so that the tables mean the same on every CPU.
constexpr Extended Parts(std::int32_t exponent, std::uint64_t significand) {
  return Extended::FromParts(false, exponent, significand);
}
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

std::string Describe(Extended value) {
  std::ostringstream out;
  out << (value.IsNegative() ? "-" : "+") << "0x" << std::hex << value.Significand() << " x 2^("
      << std::dec << value.Exponent() << " - 63)";
  return out.str();
}

struct Shown {
  Extended value;
  const char* text;
};

TEST(FloatToStr, FollowsTheNumberTextRules) {
  const Shown cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {100.0, "100"},
      {-0.5, "-0.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {12345.678, "12345.678"},
      // Fixed notation from 0.0001 up to just below 10^15, padded with zeros.
      {0.0001, "0.0001"},
      {0.000123, "0.000123"},
      {1.23e14, "123000000000000"},
      {999999999999999.0, "999999999999999"},
      // Scientific outside it: no plus sign, no leading exponent zeros.
      {0.00001, "1E-5"},
      {0.00009999, "9.999E-5"},
      {1.5e-7, "1.5E-7"},
      {1e15, "1E15"},
      {1e16, "1E16"},
      {1.25e100, "1.25E100"},
      {Parts(56, 0xdb4da5d31879a700), "1.23456789012346E17"},  // 123456789012345678
      {-0x1.1p-57, "-7.37257477290143E-18"},                   // -68 x 2^-63
      // The notation is chosen after rounding: these round up across a boundary.
      {999999999999999.5, "1E15"},
      {0x1.a36e2eb1c432cp-14, "0.0001"},  // the double just below 0.0001
      // The ends of the double and extended ranges.
      {DBL_MAX, "1.79769313486232E308"},
      {0x0.0000000000001p-1022, "4.94065645841247E-324"},
      {Parts(16000, kTopBit), "3.01946933723923E4816"},
      {Parts(-16445, kTopBit), "3.64519953188247E-4951"},
  };
  for (const Shown& c : cases) {
    EXPECT_EQ(runtime::FloatToStr(c.value), c.text) << Describe(c.value);
  }
}

// Rounding to 18 digits first and then half-up to 15 differs from rounding
// once to 15 (printf's %.15g) when digits 16 to 18 are 499 followed by more,
// or when the value lies exactly on a half.
TEST(FloatToStr, RoundsTo18DigitsThenHalfUpTo15) {
  const Shown cases[] = {
      {0x1.abadd1c4cb9aep-33, "1.94485884124711E-10"},  // 1.94485884124710499750E-10
      {0x1.34f94f9fa8728p-92, "2.43737407732909E-28"},  // 2.43737407732908499688E-28
      {0x1.0b73e754a550dp+52, "4.70507851103157E15"},   // exactly 4705078511031565
      {0x1.10788127257c4p+49, "599169451313913"},       // exactly 599169451313912.5
      // Extended values can be exact 19-digit ties: the 18-digit step rounds
      // them to even, which decides the 15-digit result.
      {Parts(60, 0x891087a3ef4bd098), "1.23456789012346E18"},  // 1234567890123454995
      {Parts(60, 0x891087a3ef4bd048), "1.23456789012345E18"},  // 1234567890123454985
  };
  for (const Shown& c : cases) {
    EXPECT_EQ(runtime::FloatToStr(c.value), c.text) << Describe(c.value);
  }
}

struct ShownWithDigits {
  Extended value;
  int count;
  const char* text;
};

// Rounded once from the exact value: rounding to 18 digits first and then
// half-up to 17 would give the last digit one too high for about one value
// in twenty (tails from 0.45 to 0.5 of the 17th digit), and at exact ties.
TEST(FloatToStrWithDigits, RoundsOnceFromTheExactValue) {
  const ShownWithDigits cases[] = {
      // 18 digits, then half-up: 0.0070000000000000002, 0.024000000000000001,
      // 512.29999999999996.
      {0x1.cac083126e979p-8, 17, "0.0070000000000000001"},  // 7.000000000000000145E-3
      {0x1.89374bc6a7efap-6, 17, "0.024"},                  // 2.4000000000000000499E-2
      {0x1.0026666666666p+9, 17, "512.29999999999995"},     // 512.2999999999999545
      // Exact ties go to the even last digit.
      {0x1p-25, 17, "2.9802322387695312E-8"},    // exactly 2.98023223876953125E-8
      {0x1.8p-23, 17, "1.7881393432617188E-7"},  // exactly 1.78813934326171875E-7
      {0x1p-25, 18, "2.98023223876953125E-8"},
      {-0.2, 17, "-0.20000000000000001"},
      {-0x1.1p-57, 17, "-7.3725747729014302E-18"},
      {0.0, 17, "0"},
      {-0.0, 17, "0"},
      {0.15, 1, "0.1"},  // 0.1499999999999999944
      // Fixed notation from 0.0001 up to 10^17, after rounding, which may carry.
      {0x1.a36e2eb1c432cp-14, 17, "9.9999999999999991E-5"},
      {0.0001, 17, "0.0001"},
      {1e16, 17, "10000000000000000"},
      {1e17, 17, "1E17"},
      {Parts(59, 0xde0b6b3a763ffff0), 17, "1E18"},  // 999999999999999999
      // The ends of the double and extended ranges.
      {DBL_MAX, 17, "1.7976931348623157E308"},
      {0x0.0000000000001p-1022, 17, "4.9406564584124654E-324"},
      {Parts(16000, kTopBit), 17, "3.0194693372392276E4816"},
  };
  for (const ShownWithDigits& c : cases) {
    EXPECT_EQ(runtime::FloatToStrWithDigits(c.value, c.count), c.text)
        << Describe(c.value) << ", " << c.count << " digits";
  }
}

TEST(IntToStr, PlainDecimal) {
  EXPECT_EQ(runtime::IntToStr(0), "0");
  EXPECT_EQ(runtime::IntToStr(99), "99");
  EXPECT_EQ(runtime::IntToStr(-42), "-42");
  EXPECT_EQ(runtime::IntToStr(INT64_MIN), "-9223372036854775808");
}

struct IntCase {
  const char* text;
  std::int32_t value;
};

TEST(StrToInt, AcceptsDecimalAndHexadecimal) {
  const IntCase cases[] = {
      {"0", 0},
      {"2", 2},
      {"+7", 7},
      {"-7", -7},
      {"   12", 12},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$10", 16},
      {"x1F", 31},
      {"X1f", 31},
      {"0x10", 16},
      {"0XfF", 255},
      {"  $2", 2},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},  // a set top bit reads as negative
      {"$FFFFFFFF", -1},
      {"$000000010", 16},  // leading zeros do not count against the 32 bits
  };
  for (const IntCase& c : cases) EXPECT_EQ(runtime::StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RejectsEverythingElseWithTheTextInTheMessage) {
  const char* const cases[] = {
      "",    " ",   "+",   "-",   "2147483648", "-2147483649", "99999999999999999999",
      "1 ",  "1.0", "1e3", "$",   "0x",         "x",           "$100000000",
      "-$1", "+$1", "$G",  "0b1", "\t1",        "１",          "1,000",
      "- 1", "2\n", "0x1g"};
  for (const char* text : cases) {
    try {
      runtime::StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const runtime::EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + std::string(text) + "' は数値ではありません");
    }
  }
}

double Stored(const char* text) { return runtime::StoreDouble(runtime::StrToFloat(text)); }

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct FloatCase {
  const char* text;
  double value;
};

TEST(StrToFloat, AcceptsTheNumberSyntax) {
  const FloatCase cases[] = {
      {"0", 0.0},
      {"1", 1.0},
      {" 1", 1.0},
      {"1 ", 1.0},
      {"  -1.5  ", -1.5},
      {"+2", 2.0},
      {".", 0.0},  // a lone separator reads as zero
      {"-.", -0.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1E3", 1000.0},
      {"1e+3", 1000.0},
      {"2.5e-3", 0.0025},
      {"1.e2", 100.0},
      {".e2", 0.0},
      {"00012", 12.0},
      {"0.7", 0.7},
      {"-0.3", -0.3},
      {"1e0000000000000000000002", 100.0},
      {"0e999999999999", 0.0},
      {"1e-999999999999", 0.0},
      {"4.9e-324", 0x0.0000000000001p-1022},
      {"1e-400", 0.0},  // underflow is silent
      {"1.7976931348623157e308", DBL_MAX},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(Bits(Stored(c.text)), Bits(c.value)) << "'" << c.text << "'";
  }
}

TEST(StrToFloat, RejectsEverythingElseWithTheTextInTheMessage) {
  const char* const cases[] = {
      "",      " ",    "+",     "-",    "e5",    "E5",    "1e",  "1e+",      "1.2.3",
      "1 2",   "0x10", "0x1p3", "$10",  "inf",   "-inf",  "nan", "Infinity", "1,5",
      "\t1",   "1\t",  "--1",   "+-1",  "1e--2", "1e2.5", "１",  "٣",        "1d5",
      "1_000", "1.5f", "- 1",   "1e 5", "1\n",   ",",     "e",   "1e5000",   "-1e5000"};
  for (const char* text : cases) {
    try {
      runtime::StrToFloat(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const runtime::EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + std::string(text) + "' は浮動小数点数ではありません");
    }
  }
}

// A text is read to the nearest 64-bit-significand value and rounded again to
// double when stored. Where the first rounding lands exactly between two
// doubles, the second goes to the even one, which may not be the double
// nearest to the text.
TEST(StrToFloat, RoundsTwiceWhenStored) {
  const FloatCase cases[] = {
      {"1e126", 0x1.7a2ecc414a040p+418},  // nearest double is ...a03f
      {"0.999999999999999944488848768742172978818416595458984374", 1.0},
      {"1.00000000000000011102230246251565404236316680908203126", 1.0},
      {"7205759403792793199999e-5", 0x1p+56},
      {"2.22507385850720113605740979670913197593481954635164564e-308", 0x1p-1022},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(Bits(Stored(c.text)), Bits(c.value)) << "'" << c.text << "'";
  }
}

struct ReadCase {
  const char* text;
  Extended value;
};

// The 64-bit rounding itself, before any narrowing: exact ties go to the even
// significand, whether they are decided by the twentieth digit or the
// hundredth, and below 2^-16382 the step is fixed at 2^-16445.
TEST(StrToFloat, RoundsToNearestEvenAtSixtyFourBits) {
  const ReadCase cases[] = {
      // 1 + 2^-64 is halfway between 1 and the next value.
      {"1.0000000000000000000542101086242752217003726400434970855712890625", Parts(0, kTopBit)},
      {"1.00000000000000000005421010862427522170037264004349708557128906250000000000000000000"
       "000000000000000000001",
       Parts(0, kTopBit + 1)},
      {"1.00000000000000000005421010862427522170037264004349708557128906249999999999999999999"
       "999999999999999999999",
       Parts(0, kTopBit)},
      // 1 + 3 x 2^-64: halfway again, now up to the even neighbour.
      {"1.0000000000000000001626303258728256651011179201304912567138671875", Parts(0, kTopBit + 2)},
      {"18446744073709551617", Parts(64, kTopBit)},      // 2^64 + 1
      {"18446744073709551619", Parts(64, kTopBit + 2)},  // 2^64 + 3
      // Ties within 19 digits and a power of ten (2^65 + 20 and 2^65 + 58 halves).
      {"3689348814741910327e1", Parts(65, kTopBit + 10)},
      {"3689348814741910329e1", Parts(65, kTopBit + 14)},
      // The largest value, and the smallest.
      {"1.189731495357231765053e4932", Parts(16383, ~std::uint64_t{0})},
      {"3.64519953188247460253e-4951", Parts(-16445, kTopBit)},
      {"2e-4951", Parts(-16445, kTopBit)},
      // Nearer to zero than half the smallest value: zero, with its sign.
      {"1.8225997659412373012e-4951", Parts(0, 0)},
      {"-1e-4951", Extended::FromParts(true, 0, 0)},
      {"1.8225997659412373013e-4951", Parts(-16445, kTopBit)},
      // 2^-16400 x (1 + 2^-45 x 1.4 or 1.6): 46 bits left at this size.
      {"1.282540566677943147914402E-4937", Parts(-16400, kTopBit + (std::uint64_t{1} << 18))},
      {"1.282540566677950438313466E-4937", Parts(-16400, kTopBit + (std::uint64_t{2} << 18))},
  };
  for (const ReadCase& c : cases) {
    const Extended read = runtime::StrToFloat(c.text);
    EXPECT_EQ(read, c.value) << "'" << c.text << "' read as " << Describe(read);
    EXPECT_EQ(read.IsNegative(), c.value.IsNegative()) << "'" << c.text << "'";
  }
  // Just past halfway between the largest value and 2^16384.
  EXPECT_THROW(runtime::StrToFloat("1.189731495357231765054e4932"), runtime::EConvertError);
}

// A text of more digits than the exact reading keeps is cut with a mark; the
// mark must keep it on its side of a halfway point.
TEST(StrToFloat, ReadsAnyNumberOfDigits) {
  const std::string tie = "1.0000000000000000000542101086242752217003726400434970855712890625";
  const std::string zeros(20'000, '0');
  EXPECT_EQ(runtime::StrToFloat(tie + zeros), Parts(0, kTopBit));
  EXPECT_EQ(runtime::StrToFloat(tie + zeros + "1"), Parts(0, kTopBit + 1));
  EXPECT_EQ(runtime::StrToFloat("0." + zeros + "1e20001"), Parts(0, kTopBit));
  EXPECT_EQ(runtime::StrToFloat("1" + zeros + "e-20000"), Parts(0, kTopBit));
}

// The decimal digits of (2 x significand + 1) x 5^k, by schoolbook steps of
// their own, so that the texts below owe nothing to the reader's big numbers.
std::string HalfwayDigits(std::uint64_t significand, int k) {
  std::vector<int> digits;  // least significant first
  for (std::uint64_t rest = significand; rest != 0; rest /= 10) {
    digits.push_back(static_cast<int>(rest % 10));
  }
  const auto times = [&](int factor, int carry) {
    for (int& digit : digits) {
      const int value = digit * factor + carry;
      digit = value % 10;
      carry = value / 10;
    }
    for (; carry != 0; carry /= 10) digits.push_back(carry % 10);
  };
  times(2, 1);
  for (int i = 0; i < k; ++i) times(5, 0);
  std::string text;
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    text += static_cast<char>('0' + *digit);
  }
  return text;
}

// Halfway between two neighbours near 2^-1197, written out whole: about 900
// significant digits, every one of them needed. A reading that cut the text
// at 800 digits would fall below the tie; so the even case decides by a
// digit past 900, the odd case by the tie itself.
struct LongTieCase {
  const char* name;
  std::uint64_t significand;
  // What follows the exact halfway digits: nothing, "1" after the last, or
  // the last digit one lower.
  int nudge;
  std::uint64_t read;
};

class LongHalfwayText : public testing::TestWithParam<LongTieCase> {};

TEST_P(LongHalfwayText, RoundsByItsLastDigits) {
  const LongTieCase& c = GetParam();
  // value = significand x 2^(exponent - 63); the tie is (2 significand + 1) x 2^-k.
  constexpr int kExponent = -1196;
  constexpr int k = 64 - kExponent;
  std::string digits = HalfwayDigits(c.significand, k);
  ASSERT_GT(digits.size(), 850u);
  // One more digit, one more place after the point.
  if (c.nudge > 0) digits += "1";
  if (c.nudge < 0) --digits.back();
  const std::string text = digits + "e-" + std::to_string(c.nudge > 0 ? k + 1 : k);
  EXPECT_EQ(runtime::StrToFloat(text), Parts(kExponent, c.read)) << text;
}

constexpr std::uint64_t kOdd = kTopBit | 0x123456789ABCDEF1;
constexpr std::uint64_t kEven = kTopBit | 0x0FEDCBA987654322;

INSTANTIATE_TEST_SUITE_P(Cases, LongHalfwayText,
                         testing::Values(LongTieCase{"odd_tie_up_to_even", kOdd, 0, kOdd + 1},
                                         LongTieCase{"odd_just_below", kOdd, -1, kOdd},
                                         LongTieCase{"even_tie_stays", kEven, 0, kEven},
                                         LongTieCase{"even_just_above", kEven, 1, kEven + 1}),
                         [](const testing::TestParamInfo<LongTieCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(StrToFloat, ValuesBeyondTheDoubleRangeOverflowWhenStored) {
  const char* const cases[] = {"1e309", "-1.8e308", "1e4000",
                               // Below the double's rounding threshold, but the
                               // 64-bit rounding lands exactly on it.
                               "1.7976931348623158079e308"};
  for (const char* text : cases) {
    const Extended read = runtime::StrToFloat(text);  // fits the extended range
    EXPECT_THROW(runtime::StoreDouble(read), runtime::EOverflow) << text;
  }
}

// Another decimal separator for as long as it lives. The one before it comes
// back however the test ends (a failed assertion, an exception), so that no
// later test in the same program runs with a separator it did not set.
class DecimalSeparatorScope {
 public:
  explicit DecimalSeparatorScope(std::string_view separator) : saved_(runtime::DecimalSeparator()) {
    runtime::SetDecimalSeparator(separator);
  }
  ~DecimalSeparatorScope() { runtime::SetDecimalSeparator(saved_); }
  DecimalSeparatorScope(const DecimalSeparatorScope&) = delete;
  DecimalSeparatorScope& operator=(const DecimalSeparatorScope&) = delete;

 private:
  std::string saved_;
};

TEST(DecimalSeparator, FollowsTheSettingBothWays) {
  {
    const DecimalSeparatorScope comma(",");
    EXPECT_EQ(runtime::FloatToStr(-0.5), "-0,5");
    EXPECT_EQ(runtime::FloatToStr(1.5e-7), "1,5E-7");
    EXPECT_EQ(Stored(" 0,25 "), 0.25);
    EXPECT_EQ(Stored(","), 0.0);
    EXPECT_THROW(runtime::StrToFloat("0.25"), runtime::EConvertError);
  }
  EXPECT_EQ(runtime::FloatToStr(-0.5), "-0.5");
}

// The exact midpoint of two neighbouring doubles of one sign: the lower in
// magnitude plus half its step, a bit below the double's last one, so it
// needs no carry and fits the 64-bit significand.
Extended Midpoint(double a, double b) {
  const double lower = std::fabs(a) < std::fabs(b) ? a : b;
  const int half_step = std::ilogb(std::fabs(a - b)) - 1;
  const Extended low = lower;
  if (low.IsZero()) return Extended::FromParts(std::signbit(a + b), half_step, kTopBit);
  const int bit = half_step - (low.Exponent() - 63);
  return Extended::FromParts(low.IsNegative(), low.Exponent(),
                             low.Significand() | (std::uint64_t{1} << bit));
}

// Real-world number texts with their correctly rounded doubles. Every one is
// either read to that double, or read to the exact midpoint between it and
// its neighbour and stored as the even one of the two.
TEST(StrToFloat, AgreesWithCorrectRoundingOnTheCorpus) {
  const char* const files[] = {"freetype-2-7.txt", "google-wuffs.txt", "more-test-cases.txt",
                               "tencent-rapidjson.txt"};
  int lines = 0;
  for (const char* file : files) {
    std::ifstream in(std::string(TAVORETH_DECIMAL_STRINGS) + "/" + file);
    ASSERT_TRUE(in) << file;
    std::string line;
    while (std::getline(in, line)) {
      ++lines;
      const std::uint64_t nearest = std::stoull(line.substr(14, 16), nullptr, 16);
      const std::string text = line.substr(64);
      Extended read = 0;
      try {
        read = runtime::StrToFloat(text);
      } catch (const runtime::EConvertError&) {
        // Only values beyond the extended range are refused.
        EXPECT_EQ(nearest, 0x7FF0000000000000u) << text;
        continue;
      }
      const double expected = std::bit_cast<double>(nearest);
      if (std::isinf(expected)) {
        EXPECT_THROW(runtime::StoreDouble(read), runtime::EOverflow) << text;
        continue;
      }
      const double stored = runtime::StoreDouble(read);
      if (stored == expected) continue;
      const double neighbour = std::nextafter(expected, stored);
      EXPECT_EQ(stored, neighbour) << text;
      EXPECT_EQ(read, Midpoint(expected, neighbour)) << text << ": " << Describe(read);
      EXPECT_EQ(Bits(stored) % 2, 0u) << text;
    }
  }
  EXPECT_GT(lines, 17000);
}

}  // namespace
