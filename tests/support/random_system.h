#pragma once

// A random stored system of values of a few digits (hundredths below 100 in
// magnitude, never 0): the exact numbers grow fast enough with N that a run
// of N = 60 takes about a second, long enough to be caught mid-way.

#include <random>
#include <string>

#include "runtime/conversions.h"
#include "runtime/extended.h"
#include "solver/equations.h"

namespace testing_support {

inline solver::EquationStore RandomSystem(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> hundredths(-9999, 9999);
  solver::EquationStore store;
  store.VarCount = n;
  const auto value = [&] {
    int v = 0;
    while (v == 0) v = hundredths(random);
    return runtime::StoreDouble(runtime::StrToFloat(std::to_string(v) + "E-2"));
  };
  for (int r = 1; r <= n; ++r) store.oya[r] = value();
  for (int c = 1; c <= n; ++c) {
    for (int r = 1; r <= n; ++r) store.keisuu[c][r] = value();
  }
  return store;
}

// The kinds of values the exact side is measured on: whole numbers of three
// digits, three-digit decimals (two places, below 10 in magnitude), and
// three digits times 10 to an exponent from -300 to 300, whose rows span
// 600 orders of magnitude. Never 0.
enum class Values { kIntegers, kDecimals, kWideExponents };

inline solver::EquationStore RandomSystemOf(Values kind, int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> digits(-999, 999);
  std::uniform_int_distribution<int> exponents(-300, 300);
  const auto value = [&] {
    int v = 0;
    while (v == 0) v = digits(random);
    std::string text = std::to_string(v);
    if (kind == Values::kDecimals) text += "E-2";
    if (kind == Values::kWideExponents) text += "E" + std::to_string(exponents(random));
    return runtime::StoreDouble(runtime::StrToFloat(text));
  };
  solver::EquationStore store;
  store.VarCount = n;
  for (int r = 1; r <= n; ++r) {
    store.oya[r] = value();
    for (int c = 1; c <= n; ++c) store.keisuu[c][r] = value();
  }
  return store;
}

}  // namespace testing_support
