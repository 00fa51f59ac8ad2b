#pragma once

// Extended's operations against the hardware x87 long double at 64-bit
// precision, rounding to nearest, on operands drawn from every class: zeros,
// subnormals, the extremes of double, exact cancellations, results on a
// 64-bit tie and beside one, and random bit patterns. x86-64 only; the suite
// runs it briefly, `make verify` at length.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

enum class Operation { kMultiply, kDivide, kSubtract, kStoreDouble };

inline constexpr Operation kAllOperations[] = {Operation::kMultiply, Operation::kDivide,
                                               Operation::kSubtract, Operation::kStoreDouble};

const char* NameOf(Operation operation);

struct DifferentialResult {
  std::uint64_t operations = 0;
  std::uint64_t differences = 0;
  // The first few differences, each with its operands and both results.
  std::vector<std::string> examples;
};

// Runs count operations on operands from a generator seeded with seed.
DifferentialResult RunDifferential(Operation operation, std::uint64_t count, std::uint64_t seed);

}  // namespace testing_support
