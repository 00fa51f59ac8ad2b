#pragma once

// Extended's operations against the hardware x87 long double at 64-bit
// precision, rounding to nearest, on the cases of extended_cases.h. x86-64
// only; the suite runs it briefly, `make verify` at length.

#include <cstdint>
#include <string>
#include <vector>

#include "extended_cases.h"

namespace testing_support {

struct DifferentialResult {
  std::uint64_t operations = 0;
  std::uint64_t differences = 0;
  // The first few differences, each with its operands and both results.
  std::vector<std::string> examples;
  // Of the x87 unit's outcomes (see Fingerprint).
  std::uint64_t fingerprint = 0;
};

// Runs count cases drawn from an OperandSource seeded with seed.
DifferentialResult RunDifferential(Operation operation, std::uint64_t count, std::uint64_t seed);

}  // namespace testing_support
