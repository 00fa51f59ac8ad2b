#include "extended_differential.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <utility>

#include "operand_source.h"
#include "runtime/extended.h"
#include "runtime/failures.h"
#include "x87_control.h"
#include "x87_reference.h"

namespace testing_support {

using runtime::Extended;

namespace {

constexpr std::size_t kExamplesKept = 5;

// A result or the failure it ends with; equal only when both are the same,
// down to the sign of a zero.
struct Outcome {
  std::optional<Extended> value;
  std::optional<double> stored;
  std::string failure;  // the failure's message, if it ended with one

  static Outcome Failed(std::string message) {
    Outcome outcome;
    outcome.failure = std::move(message);
    return outcome;
  }
  static Outcome Value(Extended result) {
    Outcome outcome;
    outcome.value = result;
    return outcome;
  }
  static Outcome Stored(double result) {
    Outcome outcome;
    outcome.stored = result;
    return outcome;
  }

  bool operator==(const Outcome& other) const {
    if (failure != other.failure) return false;
    if (!failure.empty()) return true;
    if (stored) return std::bit_cast<std::uint64_t>(*stored) == std::bit_cast<std::uint64_t>(*other.stored);
    return value->IsNegative() == other.value->IsNegative() &&
           value->Exponent() == other.value->Exponent() &&
           value->Significand() == other.value->Significand();
  }
};

std::string Describe(Extended value) {
  char text[64];
  std::snprintf(text, sizeof text, "%c0x%016llxp%+d", value.IsNegative() ? '-' : '+',
                static_cast<unsigned long long>(value.Significand()),
                static_cast<int>(value.Exponent()) - 63);
  return text;
}

std::string Describe(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

std::string Describe(const Outcome& outcome) {
  if (!outcome.failure.empty()) return outcome.failure;
  return outcome.stored ? Describe(*outcome.stored) : Describe(*outcome.value);
}

template <typename Operation>
Outcome Ours(Operation operation) {
  try {
    if constexpr (std::is_same_v<decltype(operation()), double>) {
      return Outcome::Stored(operation());
    } else {
      return Outcome::Value(operation());
    }
  } catch (const runtime::EMathError& failure) {
    return Outcome::Failed(failure.what());
  }
}

// The hardware's result; an infinity or a NaN stands for the failure the
// program raises instead (operands are finite, so an infinity from a
// quotient can only be a division by zero).
Outcome Hardware(long double result) {
  if (std::isnan(result)) return Outcome::Failed(runtime::EInvalidOp().what());
  if (std::isinf(result)) return Outcome::Failed(runtime::EZeroDivide().what());
  return Outcome::Value(ToExtended(result));
}

Outcome HardwareStore(long double value) {
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) return Outcome::Failed(runtime::EOverflow().what());
  return Outcome::Stored(stored);
}

// Describes two operands only when asked: almost every check passes.
template <typename Left, typename Right>
auto Pair(Left left, Right right) {
  return [left, right] { return Describe(left) + ", " + Describe(right); };
}

class Comparison {
 public:
  template <typename DescribeOperands>
  void Check(const Outcome& ours, const Outcome& hardware, DescribeOperands operands) {
    ++result_.operations;
    if (ours == hardware) return;
    ++result_.differences;
    if (result_.examples.size() < kExamplesKept) {
      result_.examples.push_back(operands() + ": ours " + Describe(ours) + ", x87 " +
                                 Describe(hardware));
    }
  }
  DifferentialResult result() const { return result_; }

 private:
  DifferentialResult result_;
};

}  // namespace

const char* NameOf(Operation operation) {
  switch (operation) {
    case Operation::kMultiply: return "Multiply";
    case Operation::kDivide: return "Divide";
    case Operation::kSubtract: return "Subtract";
    case Operation::kStoreDouble: return "StoreDouble";
  }
  return "";
}

DifferentialResult RunDifferential(Operation operation, std::uint64_t count, std::uint64_t seed) {
  const ScopedX87Control precision(_FPU_EXTENDED);
  OperandSource source(seed);
  Comparison comparison;
  for (std::uint64_t i = 0; i < count; ++i) {
    switch (operation) {
      case Operation::kMultiply: {
        const auto [a, b] = source.ProductOperands();
        comparison.Check(Ours([a, b] { return runtime::Multiply(a, b); }),
                         Hardware(static_cast<long double>(a) * b), Pair(a, b));
        break;
      }
      case Operation::kDivide: {
        const auto [a, b] = source.QuotientOperands();
        comparison.Check(Ours([a, b] { return runtime::Divide(a, b); }),
                         Hardware(static_cast<long double>(a) / b), Pair(a, b));
        break;
      }
      case Operation::kSubtract: {
        const auto [a, b] = source.DifferenceOperands();
        comparison.Check(Ours([a, b] { return runtime::Subtract(a, b); }),
                         Hardware(static_cast<long double>(a) - ToLongDouble(b)), Pair(a, b));
        break;
      }
      case Operation::kStoreDouble: {
        const Extended value = source.StoredValue();
        comparison.Check(Ours([value] { return runtime::StoreDouble(value); }),
                         HardwareStore(ToLongDouble(value)), [value] { return Describe(value); });
        break;
      }
    }
  }
  return comparison.result();
}

}  // namespace testing_support
