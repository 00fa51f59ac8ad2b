/*
 * Turns the caller's random generator into inputs for number conversions, either decimal texts or
 * extended values. Both public functions draw a number below 100 and compare it with rising
 * limits, so the gap between two limits is the percentage of cases a kind gets. Most text kinds
 * build a string of digits and a power of ten and pass both to Layout, which varies the spelling
 * and keeps the value. The generator is passed by reference and each draw advances it, so adding,
 * removing or reordering draws changes the later cases of a seed.
 */
#include "differential_cases.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/big_integer.h"
#include "x87_reference.h"

namespace testing_support {

namespace {

using runtime::BigInteger;
using runtime::Extended;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// Gives 0 to bound - 1. A bound of 0 would divide by zero, and low results come up somewhat more
// often when bound does not divide 2^64.
std::uint64_t Below(std::mt19937_64& random, std::uint64_t bound) { return random() % bound; }

// Both ends are included: for -3 and 3 the draw is below 7, giving 0 to 6, then shifted by -3. The
// width is computed in int and must fit there.
int Between(std::mt19937_64& random, int low, int high) {
  return low + static_cast<int>(Below(random, static_cast<std::uint64_t>(high - low + 1)));
}

bool OneIn(std::mt19937_64& random, std::uint64_t n) { return Below(random, n) == 0; }

std::string Digits(std::mt19937_64& random, std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) {
    // The first digit is never 0, so count is the true number of digits and a caller can work out
    // the magnitude from it.
    digits += static_cast<char>('0' + (i == 0 ? 1 + Below(random, 9) : Below(random, 10)));
  }
  return digits;
}

// Takes nine digits at a time from the low end. Zero would give an empty string; NearHalfway
// passes odd numbers, which cannot be zero.
std::string DecimalOf(BigInteger value) {
  const BigInteger billion(1'000'000'000);
  std::string reversed;
  while (!value.IsZero()) {
    // The division leaves the remainder in value, below 10^9, so its low 64 bits hold all of it.
    const BigInteger quotient = value.DivideBy(billion);
    std::uint64_t chunk = value.Low64();
    // Writes nine digits even for a small chunk, since zeros inside the number count. The padding
    // of the highest chunk is stripped after the loop.
    for (int i = 0; i < 9; ++i, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
    value = quotient;
  }
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  return {reversed.rbegin(), reversed.rend()};
}

// digits x 10^exponent in one of the layouts both readers accept: spaces,
// signs, leading zeros, the point anywhere, exponents of either case.
std::string Layout(std::mt19937_64& random, std::string digits, std::int64_t exponent,
                   bool negative) {
  std::string text;
  if (OneIn(random, 8)) text.append(1 + Below(random, 3), ' ');
  if (negative) {
    text += '-';
  } else if (OneIn(random, 4)) {
    text += '+';
  }
  if (OneIn(random, 6)) digits.insert(0, 1 + Below(random, 4), '0');
  // Half the texts have one digit before the point; in the others the split may fall at either
  // end, leaving no integer part or no fraction. digits must not be empty, or a split of 1 would
  // lie past its end.
  const std::size_t split = OneIn(random, 2) ? 1 : Below(random, digits.size() + 1);
  text.append(digits, 0, split);
  const std::string fraction = digits.substr(split);
  if (!fraction.empty() || OneIn(random, 4)) text += "." + fraction;
  // Makes up for the digits now behind the point: "1234" with exponent 0, split after one digit,
  // becomes 1.234 with exponent 3.
  exponent += static_cast<std::int64_t>(fraction.size());
  if (exponent != 0 || OneIn(random, 4)) {
    text += OneIn(random, 2) ? 'e' : 'E';
    if (exponent >= 0 && OneIn(random, 3)) text += '+';
    text += std::to_string(exponent);
  }
  return text;
}

// Subtracts 1 by borrowing through trailing zeros: "1300" becomes "1299". The length stays the
// same, so "1000" becomes "0999". Some digit must be nonzero, or the index would run off the
// front.
void Decrement(std::string& digits) {
  std::size_t at = digits.size() - 1;
  while (digits[at] == '0') digits[at--] = '9';
  --digits[at];
}

// Gives integer x 2^exponent2 by shifting the highest set bit up to bit 63. For 5 the shift is 61
// and the exponent 2, which reads as 1.25 x 2^2. integer must not be 0, as the shift would then be
// 64.
Extended FromInteger(bool negative, std::uint64_t integer, int exponent2) {
  const int leading = std::countl_zero(integer);
  return Extended::FromParts(negative, 63 - leading + exponent2, integer << leading);
}

// A significand with the exponent's own precision: below 2^-16382 the x87
// format keeps fewer bits.
Extended WithExponent(bool negative, int exponent, std::uint64_t significand) {
  significand |= kTopBit;
  // Each step below the normal range costs one low bit: five steps below, the low five bits are
  // cleared and 59 remain.
  const int lost = Extended::kMinNormalExponent - exponent;
  if (lost > 0) significand &= ~((std::uint64_t{1} << lost) - 1);
  return Extended::FromParts(negative, exponent, significand);
}

// On, just above or just below the exact midpoint between an extended value
// and the next one up.
std::string NearHalfway(std::mt19937_64& random) {
  const int exponent = OneIn(random, 500)  ? Between(random, Extended::kMinSubnormalExponent,
                                                     Extended::kMaxExponent)
                       : OneIn(random, 10) ? Between(random, -1100, 1100)
                                           : Between(random, -300, 300);
  const Extended x = WithExponent(false, exponent, random());
  // Exponent of the last place of x. It stops falling at the subnormal minimum, where the shift
  // below drops the bits WithExponent cleared.
  const int unit = std::max(exponent - 63, Extended::kMinSubnormalExponent);
  BigInteger odd(x.Significand() >> (unit - (exponent - 63)));
  // With x = m x 2^unit the midpoint is (2m + 1) x 2^(unit - 1): for m = 5 and unit 0 that is 11 x
  // 2^-1 = 5.5.
  odd.MultiplyAdd(2, 1);
  const int half_unit = unit - 1;  // midpoint = odd x 2^half_unit
  std::int64_t exponent10 = 0;
  if (half_unit >= 0) {
    odd.ShiftLeft(half_unit);
  } else {
    // 2^-k equals 5^k / 10^k, so the decimal digits stay exact: 11 x 5 = 55 with exponent -1 is
    // 5.5.
    odd.Multiply(BigInteger::PowerOfFive(-half_unit));
    exponent10 = half_unit;
  }
  std::string digits = DecimalOf(odd);
  switch (Below(random, 4)) {
    case 0:
      break;
    case 1: {  // just above
      const std::size_t zeros = Below(random, 30);
      // From 5.5, two zeros and the 1 give 55001 with exponent -4, which is 5.5001.
      digits += std::string(zeros, '0') + "1";
      exponent10 -= static_cast<std::int64_t>(zeros + 1);
      break;
    }
    case 2: {  // just below
      // From 5.5, "55" becomes "54" and two nines give 5499 with exponent -3, which is 5.499.
      Decrement(digits);
      const std::size_t nines = 1 + Below(random, 30);
      digits += std::string(nines, '9');
      exponent10 -= static_cast<std::int64_t>(nines);
      break;
    }
    default: {  // near, cut to a few digits more than a double has
      const std::size_t keep = 17 + Below(random, 24);
      // Dropped digits are cut, not rounded, and the exponent rises by their number to keep the
      // magnitude. A shorter string remains the exact midpoint.
      if (digits.size() > keep) {
        exponent10 += static_cast<std::int64_t>(digits.size() - keep);
        digits.resize(keep);
      }
    }
  }
  return Layout(random, digits, exponent10, OneIn(random, 2));
}

// Texts of few digits near the top and the bottom of the range, where the
// value overflows, reaches the subnormal steps or rounds to zero.
std::string NearTheEnds(std::mt19937_64& random) {
  const std::size_t count = 1 + Below(random, 25);
  // position is the power of ten just above the value, whatever the digit count: "123" at 4930
  // becomes 123 x 10^4927, or 1.23e4929.
  const int position = OneIn(random, 2) ? Between(random, 4925, 4934) : Between(random, -4972, -4925);
  return Layout(random, Digits(random, count), position - static_cast<std::int64_t>(count),
                OneIn(random, 2));
}

std::string Printed(std::mt19937_64& random) {
  char text[80];
  std::snprintf(text, sizeof text, "%.*Le", Between(random, 14, 24), ToLongDouble(RandomExtended(random)));
  return text;
}

std::string Oddity(std::mt19937_64& random) {
  static const char* const kTexts[] = {
      "0",       "-0",           "0.000",         "0e99999",       "-0.0e-99999", "1e-99999999",
      "1e99999", "-1e999999999", "1e000000000005", "9e-4951",       "5", ".5",
      "5.",      "-.5e1",        "00000.00001",   "1e4932",        "1e-4950",     "2e-4951"};
  return kTexts[Below(random, std::size(kTexts))];
}

}  // namespace

std::string RandomNumberText(std::mt19937_64& random) {
  const std::uint64_t shape = Below(random, 100);
  const bool negative = OneIn(random, 2);
  if (shape < 25) {
    const std::size_t count = 1 + Below(random, 19);
    return Layout(random, Digits(random, count), Between(random, -30, 30), negative);
  }
  if (shape < 40) {
    // Any 19 digits fit in an unsigned 64-bit integer, but 20 digits may not: the largest is
    // 18446744073709551615.
    return Layout(random, Digits(random, 19 + Below(random, 2)), Between(random, -420, 400),
                  negative);
  }
  if (shape < 50) {
    const std::size_t count = 21 + Below(random, 780);
    const int position = OneIn(random, 20) ? Between(random, -4960, 4935) : Between(random, -400, 400);
    return Layout(random, Digits(random, count), position - static_cast<std::int64_t>(count),
                  negative);
  }
  if (shape < 70) return NearHalfway(random);
  if (shape < 85) return NearTheEnds(random);
  if (shape < 96) return Printed(random);
  return Oddity(random);
}

Extended RandomExtended(std::mt19937_64& random) {
  const std::uint64_t kind = Below(random, 100);
  const bool negative = OneIn(random, 2);
  if (kind < 20) {
    return WithExponent(negative, Between(random, Extended::kMinSubnormalExponent, Extended::kMaxExponent),
                        random());
  }
  if (kind < 50) return WithExponent(negative, Between(random, -40, 130), random());
  if (kind < 65) {
    std::uint64_t bits = random();
    // Clearing bit 62 turns the exponent field 0x7FF into 0x3FF, so such a pattern becomes a
    // finite value of magnitude 1 up to 2.
    if (((bits >> 52) & 0x7FF) == 0x7FF) bits &= ~(std::uint64_t{1} << 62);  // no infinities, no NaNs
    return std::bit_cast<double>(bits);
  }
  if (kind < 75) {
    // Exact ties at 18 digits: 19-digit integers ending in 5, and 18-digit
    // integers and a half.
    if (OneIn(random, 2)) {
      // The integer stays below 9 x 10^18 and so below 2^63, which makes it exact in the
      // significand. Replacing its last digit by 5 puts it midway between two 18-digit results.
      const std::uint64_t integer = 1'000'000'000'000'000'000u + Below(random, 8'000'000'000'000'000'000u);
      return FromInteger(negative, integer - integer % 10 + 5, 0);
    }
    // An odd number halved ends in .5: 200000000000000001 becomes 100000000000000000.5, with 18
    // digits before the point.
    const std::uint64_t twice = 200'000'000'000'000'000u + Below(random, 1'800'000'000'000'000'000u);
    return FromInteger(negative, twice | 1, -1);
  }
  if (kind < 85) {
    // A power of ten, read to 64 bits, and its neighbours.
    const int power = OneIn(random, 2) ? Between(random, -30, 40) : Between(random, -4950, 4931);
    long double value = std::strtold(("1e" + std::to_string(power)).c_str(), nullptr);
    // Moves up to three representable values away from zero or towards it. value is still positive
    // here; the sign is applied afterwards.
    for (int step = Between(random, -3, 3); step != 0; step += step > 0 ? -1 : 1) {
      value = std::nextafterl(value, step > 0 ? HUGE_VALL : 0.0L);
    }
    return negative ? -ToExtended(value) : ToExtended(value);
  }
  if (kind < 92) {
    // The last entry needs WithExponent: one step below the normal range only 63 bits are kept, so
    // the lowest of the all-ones pattern must go.
    static const Extended kExtremes[] = {
        Extended::FromParts(false, Extended::kMaxExponent, ~std::uint64_t{0}),
        Extended::FromParts(false, Extended::kMaxExponent, kTopBit),
        Extended::FromParts(false, Extended::kMinNormalExponent, kTopBit),
        Extended::FromParts(false, Extended::kMinNormalExponent, ~std::uint64_t{0}),
        Extended::FromParts(false, Extended::kMinSubnormalExponent, kTopBit),
        Extended::FromParts(false, Extended::kMinNormalExponent - 1, kTopBit),
        WithExponent(false, Extended::kMinNormalExponent - 1, ~std::uint64_t{0}),
    };
    const Extended extreme = kExtremes[Below(random, std::size(kExtremes))];
    return negative ? -extreme : extreme;
  }
  // Small integers over a power of two up to 2^40. The draw starts at 1 because FromInteger cannot
  // take 0.
  return FromInteger(negative, 1 + Below(random, 1'000'000), -Between(random, 0, 40));
}

}  // namespace testing_support
