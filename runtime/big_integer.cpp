/*
 * Provides unsigned integers of any size and an exact scaled division with a classified rest. A
 * value is a vector of 32-bit limbs, lowest first, with no zero limb on top, and zero is the empty
 * vector. Compare, BitLength and LeadingBits depend on this form, so operations that may leave
 * zeros on top end with Trim. ScaledQuotient joins the parts: it shifts one operand by the power
 * of two, divides, and compares what is left with half the divisor.
 */
#include "runtime/big_integer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>

namespace runtime {

namespace {

constexpr std::uint64_t kLimbBase = std::uint64_t{1} << 32;
constexpr std::uint32_t kFiveTo13 = 1'220'703'125;  // the largest power of 5 in a limb

// The table holds 5^(kTableStep x i); the rest of an exponent is made by
// limb multiplications. Its last entry, 5^16,640, is beyond the largest power
// the conversions ask for (about 5^16,560: a text of 11,600 kept digits at
// the bottom of the range). Built on first use, it takes about 160 KB.
constexpr int kTableStep = 256;
constexpr int kTableEntries = 66;

// Entry 0 is 1 and entry 1 is 5^256 itself, which PowerOfFive relies on when it multiplies by
// table[1].
std::vector<BigInteger> BuildFiveTable() {
  BigInteger step(1);
  for (int i = 0; i < kTableStep; ++i) step.MultiplyAdd(5, 0);
  std::vector<BigInteger> table;
  table.reserve(kTableEntries);
  BigInteger power(1);
  for (int i = 0; i < kTableEntries; ++i) {
    table.push_back(power);
    power.Multiply(step);
  }
  return table;
}

const std::vector<BigInteger>& FiveTable() {
  static const std::vector<BigInteger> table = BuildFiveTable();
  return table;
}

}  // namespace

BigInteger::BigInteger(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

// Splits the exponent, which must not be negative, into a table entry, steps of 13 and a last
// factor of at most 5^12. For 300, entry 1 gives 5^256, the rest of 44 takes three multiplications
// by 5^13, and 5^5 = 3,125 completes it.
BigInteger BigInteger::PowerOfFive(int exponent) {
  BigInteger power(1);
  power.ReserveBits(static_cast<std::size_t>(exponent) * 2322 / 1000 + 1);  // log2(5) < 2.322
  const auto entry = static_cast<std::size_t>(exponent / kTableStep);
  if (entry > 0) {
    const std::vector<BigInteger>& table = FiveTable();
    if (entry < table.size()) {
      power.limbs_ = table[entry].limbs_;
    } else {
      power.limbs_ = table.back().limbs_;
      // Past the table's end, one more multiplication by 5^256 stands in for each entry it lacks.
      for (std::size_t i = table.size() - 1; i < entry; ++i) power.Multiply(table[1]);
    }
  }
  int rest = exponent % kTableStep;
  for (; rest >= 13; rest -= 13) power.MultiplyAdd(kFiveTo13, 0);
  std::uint32_t factor = 1;
  for (; rest > 0; --rest) factor *= 5;
  if (factor != 1) power.MultiplyAdd(factor, 0);
  return power;
}

int BigInteger::BitLength() const {
  if (limbs_.empty()) return 0;
  // The limbs 0, 1 stand for 2^32 and give 64 - 31 = 33.
  return static_cast<int>(limbs_.size() * 32) - std::countl_zero(limbs_.back());
}

std::uint64_t BigInteger::Low64() const {
  std::uint64_t value = 0;
  if (!limbs_.empty()) value = limbs_[0];
  if (limbs_.size() > 1) value |= std::uint64_t{limbs_[1]} << 32;
  return value;
}

void BigInteger::MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : limbs_) {
    // At most (2^32 - 1) x (2^32 - 1) + (2^32 - 1), which is below 2^64, so neither the product
    // nor the carry can overflow.
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  // For zero the loop does nothing, and a non-zero addend becomes the first limb here.
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  Trim();
}

void BigInteger::Multiply(const BigInteger& factor) {
  if (IsZero() || factor.IsZero()) {
    limbs_.clear();
    return;
  }
  // Built aside, because each limb of this number is read again for every limb of the factor.
  std::vector<std::uint32_t> product(limbs_.size() + factor.limbs_.size(), 0);
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    const std::uint64_t limb = limbs_[i];
    for (std::size_t j = 0; j < factor.limbs_.size(); ++j) {
      const std::uint64_t sum = limb * factor.limbs_[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    // Earlier rows have not reached this limb, so the carry is stored and not added.
    product[i + factor.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  limbs_ = std::move(product);
  Trim();
}

// In place from the top down: each new limb reads only old limbs at or
// below its own position, which are still unchanged.
void BigInteger::ShiftLeft(int bits) {
  assert(bits >= 0);
  if (IsZero() || bits == 0) return;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  const std::size_t old_size = limbs_.size();
  limbs_.resize(old_size + whole + 1, 0);
  for (std::size_t target = old_size + whole; target >= whole; --target) {
    const std::size_t source = target - whole;
    const std::uint32_t upper = source < old_size ? limbs_[source] : 0;
    const std::uint32_t lower = source > 0 ? limbs_[source - 1] : 0;
    // With part 0 the other form would shift by 32, which is undefined for a 32-bit limb.
    limbs_[target] = part == 0 ? upper : (upper << part) | (lower >> (32 - part));
    // target is unsigned, so with whole 0 the decrement would wrap round and the loop condition
    // would stay true.
    if (target == 0) break;
  }
  std::fill_n(limbs_.begin(), whole, 0);
  Trim();
}

// Returns the top 64 bits with the highest set bit at bit 63, filled with zeros below when the
// number is shorter. With lead 5, three limbs supply 27, 32 and 5 bits.
std::uint64_t BigInteger::LeadingBits() const {
  const std::size_t n = limbs_.size();
  if (n == 0) return 0;
  const int lead = std::countl_zero(limbs_[n - 1]);
  std::uint64_t top = std::uint64_t{limbs_[n - 1]} << (32 + lead);
  if (n >= 2) top |= std::uint64_t{limbs_[n - 2]} << lead;
  if (n >= 3 && lead > 0) top |= limbs_[n - 3] >> (32 - lead);
  return top;
}

void BigInteger::ReserveBits(std::size_t bits) { limbs_.reserve(bits / 32 + 2); }

int Compare(const BigInteger& a, const BigInteger& b) {
  // More limbs mean a larger number only because neither side has zero limbs on top.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

// Knuth's algorithm D: the divisor is normalized so that each estimated
// quotient limb, from the top two limbs, is at most one too large after the
// correction loop, and an add-back fixes the rare remaining case.
BigInteger BigInteger::DivideBy(const BigInteger& divisor) {
  assert(!divisor.IsZero());
  BigInteger quotient;
  // The remainder is left in this number, so a dividend smaller than the divisor is already the
  // answer.
  if (Compare(*this, divisor) < 0) return quotient;
  // The general path reads d[n - 2] and needs two limbs. Here rest stays below d, so each partial
  // quotient fits in 32 bits.
  if (divisor.limbs_.size() == 1) {
    const std::uint64_t d = divisor.limbs_[0];
    quotient.limbs_.resize(limbs_.size());
    std::uint64_t rest = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t current = (rest << 32) | limbs_[i];
      quotient.limbs_[i] = static_cast<std::uint32_t>(current / d);
      rest = current % d;
    }
    *this = BigInteger(rest);
    quotient.Trim();
    return quotient;
  }
  const int shift = std::countl_zero(divisor.limbs_.back());
  BigInteger normalized = divisor;
  normalized.ShiftLeft(shift);
  const std::vector<std::uint32_t>& d = normalized.limbs_;
  assert(d.back() >> 31 == 1);
  ShiftLeft(shift);
  // The first estimate takes this zero as its upper limb, u[j + n].
  limbs_.push_back(0);
  std::vector<std::uint32_t>& u = limbs_;
  const std::size_t n = d.size();
  const std::size_t m = u.size() - n;
  quotient.limbs_.resize(m);
  for (std::size_t j = m; j-- > 0;) {
    const std::uint64_t top = (std::uint64_t{u[j + n]} << 32) | u[j + n - 1];
    std::uint64_t q = top / d[n - 1];
    std::uint64_t r = top % d[n - 1];
    while (q >= kLimbBase || q * d[n - 2] > ((r << 32) | u[j + n - 2])) {
      --q;
      r += d[n - 1];
      // From here on the test could no longer hold, and r << 32 would overflow.
      if (r >= kLimbBase) break;
    }
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t product = q * d[i];
      const std::int64_t t =
          std::int64_t{u[i + j]} - borrow - static_cast<std::int64_t>(product & 0xFFFFFFFFu);
      u[i + j] = static_cast<std::uint32_t>(t);
      // t >> 32 is negative when the limb went below zero, so subtracting it raises the borrow for
      // the next limb.
      borrow = static_cast<std::int64_t>(product >> 32) - (t >> 32);
    }
    const std::int64_t t = std::int64_t{u[j + n]} - borrow;
    u[j + n] = static_cast<std::uint32_t>(t);
    // A negative result shows that q was still one too large. Adding the divisor back once repairs
    // the remainder, and the last carry cancels the borrow.
    if (t < 0) {
      --q;
      std::uint64_t carry = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t sum = std::uint64_t{u[i + j]} + d[i] + carry;
        u[i + j] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
      }
      u[j + n] = static_cast<std::uint32_t>(u[j + n] + carry);
    }
    quotient.limbs_[j] = static_cast<std::uint32_t>(q);
  }
  Trim();
  // Scaling both operands left the quotient as it was but multiplied the remainder by 2^shift,
  // which is undone here.
  ShiftRight(shift);
  quotient.Trim();
  return quotient;
}

void BigInteger::ShiftRight(int bits) {
  assert(bits >= 0 && bits < 32);
  // Without this return, the loop would shift by 32 - 0 = 32 bits.
  if (bits == 0) return;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint32_t next = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
    limbs_[i] = (limbs_[i] >> bits) | (next << (32 - bits));
  }
  Trim();
}

// Reads 64 bits from position upwards, taking limbs past the end as zero. Position 40 begins 8
// bits into limb 1, so limb 3 supplies the top 8 bits.
std::uint64_t BigInteger::BitsFrom(std::size_t position) const {
  const std::size_t first = position / 32;
  const auto part = static_cast<int>(position % 32);
  auto limb = [this](std::size_t i) -> std::uint64_t { return i < limbs_.size() ? limbs_[i] : 0; };
  const std::uint64_t low = limb(first) | (limb(first + 1) << 32);
  if (part == 0) return low;
  return (low >> part) | (limb(first + 2) << (64 - part));
}

bool BigInteger::Bit(std::size_t position) const {
  const std::size_t limb = position / 32;
  return limb < limbs_.size() && ((limbs_[limb] >> (position % 32)) & 1) != 0;
}

bool BigInteger::AnyBitBelow(std::size_t position) const {
  const std::size_t whole = std::min(position / 32, limbs_.size());
  for (std::size_t i = 0; i < whole; ++i) {
    if (limbs_[i] != 0) return true;
  }
  const auto part = static_cast<int>(position % 32);
  // The shift pushes out the bits at and above position: for 35, limb 1 moves left by 29 and only
  // its lowest three bits remain.
  return whole < limbs_.size() && part != 0 && (limbs_[whole] << (32 - part)) != 0;
}

// Returns floor(numerator x 2^scale / denominator), which must fit in 64 bits. The operands are
// taken by value because the shifts and the division change them.
std::uint64_t ScaledQuotient(BigInteger numerator, BigInteger denominator, int scale, Rest& rest) {
  assert(!numerator.IsZero() && !denominator.IsZero());
  if (scale < 0 && Compare(denominator, BigInteger(1)) == 0) {
    // A power of two below: the quotient is a slice of the numerator's bits.
    const auto dropped = static_cast<std::size_t>(-scale);
    assert(numerator.BitLength() + scale <= 64);
    // The highest dropped bit is worth one half. For numerator 11 and scale -2, binary 1011 gives
    // 2 and drops 11, so the rest is kAboveHalf, as 2.75 demands.
    const bool half = numerator.Bit(dropped - 1);
    const bool more = numerator.AnyBitBelow(dropped - 1);
    rest = half ? (more ? Rest::kAboveHalf : Rest::kHalf) : (more ? Rest::kBelowHalf : Rest::kZero);
    return numerator.BitsFrom(dropped);
  }
  if (scale >= 0) {
    numerator.ShiftLeft(scale);
  } else {
    denominator.ShiftLeft(-scale);
  }
  const BigInteger quotient = numerator.DivideBy(denominator);
  assert(quotient.BitLength() <= 64);
  if (numerator.IsZero()) {
    rest = Rest::kZero;
  } else {
    // Doubling the remainder keeps the comparison exact, where halving an odd denominator would
    // lose a bit.
    numerator.ShiftLeft(1);
    const int order = Compare(numerator, denominator);
    rest = order < 0 ? Rest::kBelowHalf : order == 0 ? Rest::kHalf : Rest::kAboveHalf;
  }
  return quotient.Low64();
}

void BigInteger::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace runtime
