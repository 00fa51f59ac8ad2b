#include "operand_source.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace testing_support {

using runtime::Extended;

namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;

constexpr std::uint64_t LowMask(int width) {
  return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

// significand x 2^(exponent - 52) for a 53-bit significand and an exponent
// of the normal range.
double Compose(bool negative, int exponent, std::uint64_t significand) {
  const std::uint64_t bits = (negative ? kTopBit : 0) |
                             (static_cast<std::uint64_t>(exponent + 1023) << 52) |
                             (significand & kFraction);
  return std::bit_cast<double>(bits);
}

}  // namespace

std::uint64_t OperandSource::RunsOfBits() {
  std::uint64_t bits = 0;
  bool one = Sign();
  for (int place = 64; place > 0;) {
    const int run = std::min(Between(1, 24), place);
    place -= run;
    if (one) bits |= LowMask(run) << place;
    one = !one;
  }
  return bits;
}

std::uint64_t OperandSource::Significand() {
  return (Sometimes(50) ? Bits() : RunsOfBits()) | kTopBit;
}

// A width-bit pattern for the places below a rounding place: exactly a half,
// one unit above or below it, one unit above zero, or all ones.
std::uint64_t OperandSource::TiePattern(int width) {
  const std::uint64_t half = std::uint64_t{1} << (width - 1);
  switch (Between(0, 4)) {
    case 0:
      return half;
    case 1:
      return half | 1;
    case 2:
      return half - 1;
    case 3:
      return 1;
    default:
      return LowMask(width);
  }
}

double OperandSource::Extreme() {
  static constexpr double kExtremes[] = {0.0,
                                         DBL_MAX,
                                         DBL_MIN,
                                         DBL_TRUE_MIN,
                                         0x1.ffffffffffffep+1023,
                                         0x0.fffffffffffffp-1022,
                                         2 * DBL_TRUE_MIN,
                                         3 * DBL_TRUE_MIN,
                                         0x1p-1023,
                                         1.0,
                                         0x1.0000000000001p0,
                                         0x1.fffffffffffffp-1,
                                         0x1.fffffffffffffp+1022};
  const double magnitude = kExtremes[Between(0, static_cast<int>(std::size(kExtremes)) - 1)];
  return Sign() ? -magnitude : magnitude;
}

// The order in which function arguments are evaluated is unspecified, so
// each random draw below is a statement of its own: the same seed must give
// the same operands with every compiler.
double OperandSource::Normal(int min_exponent, int max_exponent) {
  const bool negative = Sign();
  const int exponent = Between(min_exponent, max_exponent);
  return Compose(negative, exponent, Significand() >> 11);
}

double OperandSource::AnyDouble() {
  switch (Between(0, 9)) {
    case 0:
    case 1: {
      std::uint64_t bits = Bits();
      // An all-ones exponent field is an infinity or a NaN: never an operand.
      if (((bits >> 52) & 0x7FF) == 0x7FF) bits &= ~(std::uint64_t{1} << 62);
      return std::bit_cast<double>(bits);
    }
    case 2:
    case 3:
      return Normal(-64, 64);
    case 4:
      return Normal(-1022, 1023);
    case 5: {
      std::uint64_t fraction = Bits();
      if (Sometimes(50)) {
        const std::uint64_t runs = RunsOfBits();
        fraction = runs >> Between(0, 63);
      }
      const std::uint64_t subnormal = std::max<std::uint64_t>(fraction & kFraction, 1);
      return std::bit_cast<double>((Sign() ? kTopBit : 0) | subnormal);
    }
    case 6:
      return Extreme();
    case 7: {
      const int whole = Between(-1000, 1000);
      return std::ldexp(whole, -Between(0, 10));
    }
    case 8:
      return Sometimes(50) ? Normal(-1022, -990) : Normal(990, 1023);
    default:
      return Normal(-300, 300);
  }
}

// Significands whose odd parts multiply to 64 to 68 bits: products that are
// exact, exactly a tie at 64 bits, or one unit of the 66th to 68th bit from one.
std::pair<double, double> OperandSource::ProductNearTie() {
  const int total = Between(65, 68);
  const int a_width = Between(std::max(12, total - 53), std::min(53, total - 12));
  const int b_width = total - a_width;
  const auto odd = [this](int width) {
    return ((Bits() & LowMask(width)) | (std::uint64_t{1} << (width - 1)) | 1) << (53 - width);
  };
  const std::uint64_t a = odd(a_width);
  const std::uint64_t b = odd(b_width);
  const int a_exponent = Between(-400, 400);
  const int b_exponent = Between(-400, 400);
  return {Compose(Sign(), a_exponent, a), Compose(Sign(), b_exponent, b)};
}

// For an odd divisor B and A = delta / 2^65 modulo B, 2^65 A = delta modulo
// B: the remainder of 2^64 A / B is (B + delta) / 2 for odd delta, the
// quotient a few units beside a tie at 64 bits; for even delta it is
// delta / 2 from a whole number.
std::pair<double, double> OperandSource::QuotientNearTie() {
  for (;;) {
    const std::uint64_t divisor = (Bits() >> 11) | (std::uint64_t{1} << 52) | 1;
    std::uint64_t inverse = 1;  // of 2^65, by halving 1 modulo the divisor 65 times
    for (int i = 0; i < 65; ++i) inverse = (inverse % 2 == 0 ? inverse : inverse + divisor) / 2;
    const int delta = Between(-3, 3);
    if (delta == 0) continue;
    const std::uint64_t times =
        static_cast<std::uint64_t>(delta < 0 ? -delta : delta) * inverse % divisor;
    const std::uint64_t dividend = delta < 0 ? (divisor - times) % divisor : times;
    if (dividend < (std::uint64_t{1} << 52)) continue;  // not a 53-bit significand
    const int dividend_exponent = Between(-500, 500);
    const int divisor_exponent = Between(-500, 500);
    return {Compose(Sign(), dividend_exponent, dividend),
            Compose(Sign(), divisor_exponent, divisor)};
  }
}

std::pair<double, double> OperandSource::ProductOperands() {
  if (Sometimes(20)) return ProductNearTie();
  return {AnyDouble(), AnyDouble()};
}

std::pair<double, double> OperandSource::QuotientOperands() {
  if (Sometimes(25)) return QuotientNearTie();
  const double divisor = AnyDouble();
  // A quotient of exactly one or a whole number.
  if (Sometimes(5)) {
    const double multiple = divisor * Between(-4, 4);
    return {std::isfinite(multiple) ? multiple : divisor, divisor};
  }
  return {AnyDouble(), divisor};
}

// A subtrahend d places below the minuend whose lowest places, the ones the
// difference drops, hold a tie pattern.
Extended OperandSource::AlignedNearTie(double minuend) {
  const int distance = Between(0, 70);
  const int width = std::clamp(distance + Between(-1, 1), 1, 64);
  const std::uint64_t upper = Significand() & ~LowMask(width);
  const std::uint64_t significand = upper | TiePattern(width) | kTopBit;
  return Extended::FromParts(Sign(), Extended(minuend).Exponent() - distance, significand);
}

// The minuend itself or a few units of the 64th bit (or of the 53rd) away.
Extended OperandSource::NearlyEqual(double minuend) {
  const Extended exact = minuend;
  if (Sometimes(30)) return exact;
  if (Sometimes(20)) return runtime::Multiply(minuend, 1.0);
  const int place = Sometimes(50) ? 0 : 11;
  const std::uint64_t step = static_cast<std::uint64_t>(Between(1, 4)) << place;
  const std::uint64_t moved = Sign() ? exact.Significand() + step : exact.Significand() - step;
  if (moved < kTopBit) return exact;
  return Extended::FromParts(exact.IsNegative(), exact.Exponent(), moved);
}

// del x divisor for del = minuend / divisor stored to double, as the
// elimination forms it: the difference is the residue it leaves.
Extended OperandSource::Residue(double minuend) {
  const double divisor = Normal(-30, 30);
  try {
    return runtime::Multiply(runtime::StoreDouble(runtime::Divide(minuend, divisor)), divisor);
  } catch (const runtime::EOverflow&) {
    return runtime::Multiply(minuend, 1.0);
  }
}

Extended OperandSource::Product() {
  const auto [a, b] = ProductOperands();
  return runtime::Multiply(a, b);
}

std::pair<double, Extended> OperandSource::DifferenceOperands() {
  const double minuend = AnyDouble();
  if (minuend != 0) {
    switch (Between(0, 9)) {
      case 0:
      case 1:
      case 2:
        return {minuend, AlignedNearTie(minuend)};
      case 3:
        return {minuend, NearlyEqual(minuend)};
      case 4:
        return {minuend, Residue(minuend)};
      default:
        break;
    }
  }
  if (Sometimes(20)) return {minuend, AnyDouble()};
  return {minuend, Product()};
}

// Values whose places below the double's rounding place (further right for
// a subnormal) hold a tie pattern, near the subnormal range, at the top of
// the double range, or anywhere between.
Extended OperandSource::StoreNearTie() {
  int exponent = 0;
  switch (Between(0, 4)) {
    case 0:
    case 1:
      exponent = Between(-1080, -1018);
      break;
    case 2:
      exponent = Between(1015, 1023);
      break;
    default:
      exponent = Between(-1090, 1023);
      break;
  }
  const int width = std::min(11 + std::max(-1022 - exponent, 0), 64);
  const std::uint64_t upper = Sometimes(25) ? ~std::uint64_t{0} : Significand();
  const std::uint64_t significand = (upper & ~LowMask(width)) | TiePattern(width) | kTopBit;
  return Extended::FromParts(Sign(), exponent, significand);
}

Extended OperandSource::StoredValue() {
  switch (Between(0, 9)) {
    case 0:
    case 1:
    case 2:
      return StoreNearTie();
    case 3:
    case 4:
      return Product();
    case 5: {
      const double divisor = AnyDouble();
      const double dividend = AnyDouble();
      return divisor == 0 ? Extended(divisor) : runtime::Divide(dividend, divisor);
    }
    case 6:
      return AnyDouble();
    default: {
      const bool negative = Sign();
      const int exponent = Between(-1100, 1030);
      return Extended::FromParts(negative, exponent, Significand());
    }
  }
}

}  // namespace testing_support
