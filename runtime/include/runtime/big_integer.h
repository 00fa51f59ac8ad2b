#pragma once

// Unsigned integers of any size, for the exact ends of number reading and
// writing: a long decimal text, or a value near the ends of the extended
// range, is an integer or a quotient of integers of thousands of bits. Only
// the operations those conversions need, in base 2^32 with schoolbook
// multiplication and long division (the numbers stay below about 60,000 bits).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/rounding.h"

namespace runtime {

class BigInteger {
 public:
  BigInteger() = default;
  explicit BigInteger(std::uint64_t value);

  // 5^exponent, exponent >= 0; large powers come from a table built once.
  static BigInteger PowerOfFive(int exponent);

  bool IsZero() const { return limbs_.empty(); }
  int BitLength() const;
  // The value when it fits 64 bits.
  std::uint64_t Low64() const;
  // The 64 bits from the leading one down (zeros below a shorter value).
  std::uint64_t LeadingBits() const;
  void ReserveBits(std::size_t bits);
  bool Bit(std::size_t position) const;
  bool AnyBitBelow(std::size_t position) const;
  // The 64 bits from this position up.
  std::uint64_t BitsFrom(std::size_t position) const;

  // *this = *this x factor + addend.
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend);
  void Multiply(const BigInteger& factor);
  void ShiftLeft(int bits);

  // Replaces *this by *this mod divisor and returns the quotient. divisor > 0.
  BigInteger DivideBy(const BigInteger& divisor);

  // -1, 0 or 1 as a < b, a == b, a > b.
  friend int Compare(const BigInteger& a, const BigInteger& b);

 private:
  void Trim();
  void ShiftRight(int bits);  // bits < 32
  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limb
};

// floor(numerator x 2^scale / denominator), which must fit 64 bits, and how
// what it leaves compares with a half: enough to round the quotient to
// nearest with ties to even. numerator > 0, denominator > 0.
std::uint64_t ScaledQuotient(BigInteger numerator, BigInteger denominator, int scale, Rest& rest);

}  // namespace runtime
