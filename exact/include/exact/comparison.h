#pragma once

// A value the program holds beside its exact counterpart, in the terms the
// steps view shows: the exact value's number text, its fraction when that is
// short, how far the held value is in ulps, and whether the exact value is 0
// where rounding left a residue.

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <string>

namespace exact {

// Fractions longer than this many characters are not worth reading.
inline constexpr std::size_t kShortFractionLength = 40;

struct Comparison {
  // The exact value in the number text's 15 digits ("0" when exactly 0).
  std::string text;
  // Its fraction "P/Q" (or "P"), when at most kShortFractionLength long.
  std::optional<std::string> fraction;
  // (held - exact) in ulps of the exact value (error_measures.h).
  double ulps = 0;
  // The exact value is 0 and the held one is not: a residue of rounding.
  bool residue = false;
  // The held value shows the same 15 digits as the exact one.
  bool same_text = true;
};

Comparison Compare(const mpq_class& held, const mpq_class& exact);

// The fraction text, when it is at most `longest` characters.
std::optional<std::string> ShortFraction(const mpq_class& value,
                                         std::size_t longest = kShortFractionLength);

// How many of the 15 digits shown the answers of a system with this 1-norm
// condition number can be trusted to, from 0 to 15: rounding to double
// (relative 2^-53) grows by up to the condition number in the solution.
int TrustedDigits(double condition);

// How many of its 15 digits shown a held value has right against a non-zero
// exact one, from 0 to 15: 15 where the texts agree, otherwise the digits
// its relative error leaves (at most 14). Nothing where the exact value is 0:
// a digit count means nothing there, only the absolute error does.
std::optional<int> CorrectDigits(const mpq_class& held, const mpq_class& exact);

}  // namespace exact
