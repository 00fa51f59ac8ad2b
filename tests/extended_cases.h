#pragma once

// One test case of an Extended operation: its operands drawn from an
// OperandSource, the outcome our code gives, texts for failure messages, and
// a fingerprint of many outcomes, by which a target without the x87 unit
// shows that it computes what the unit computes.

#include <cstdint>
#include <optional>
#include <string>

#include "operand_source.h"
#include "runtime/extended.h"

namespace testing_support {

enum class Operation { kMultiply, kDivide, kSubtract, kStoreDouble };

inline constexpr Operation kAllOperations[] = {Operation::kMultiply, Operation::kDivide,
                                               Operation::kSubtract, Operation::kStoreDouble};

const char* NameOf(Operation operation);

// Multiply and Divide take a and b, Subtract a and extended, StoreDouble
// extended.
struct Case {
  Operation operation = Operation::kMultiply;
  double a = 0;
  double b = 0;
  runtime::Extended extended;
};

Case Draw(Operation operation, OperandSource& source);

// A result or the failure it ends with; equal only when both are the same,
// down to the sign of a zero.
struct Outcome {
  std::optional<runtime::Extended> value;
  std::optional<double> stored;
  std::string failure;  // the failure's message, if it ended with one

  static Outcome Failed(std::string message);
  static Outcome Value(runtime::Extended result);
  static Outcome Stored(double result);

  bool operator==(const Outcome& other) const;
};

Outcome Ours(const Case& test_case);

std::string Describe(const Case& test_case);
std::string Describe(const Outcome& outcome);

// FNV-1a over the outcomes' parts, the same on every target.
class Fingerprint {
 public:
  void Add(const Outcome& outcome);
  std::uint64_t value() const { return hash_; }

 private:
  void Add(std::uint64_t word, int bytes);

  std::uint64_t hash_ = 0xCBF29CE484222325;
};

// Of our outcomes for the first count cases of operation from seed.
std::uint64_t OursFingerprint(Operation operation, std::uint64_t count, std::uint64_t seed);

}  // namespace testing_support
