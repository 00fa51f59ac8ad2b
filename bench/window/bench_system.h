#pragma once

// The system the window benchmarks calculate: a dominant diagonal and no
// zero that a factor would have to be divided by, so that the elimination
// without row exchanges gets through for every N up to 99.

#include <string>

#include "runtime/conversions.h"

namespace bench_system {

inline std::string Coefficient(int n, int column, int row) {
  if (column == row) return runtime::IntToStr(2 * n);
  return "1." + runtime::IntToStr((column * 7 + row * 3) % 9 + 1);
}

inline std::string Constant(int row) { return runtime::IntToStr(row); }

}  // namespace bench_system
