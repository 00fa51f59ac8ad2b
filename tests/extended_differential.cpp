#include "extended_differential.h"

#include <cmath>

#include "runtime/failures.h"
#include "x87_control.h"
#include "x87_reference.h"

namespace testing_support {

namespace {

constexpr std::size_t kExamplesKept = 5;

// The hardware's result; an infinity or a NaN stands for the failure the
// program raises instead. Operands are finite and no product, quotient or
// difference of them leaves the extended range, so an infinity there can
// only come from a division by zero, and from a store only by overflow.
Outcome Hardware(const Case& c) {
  long double result = 0;
  switch (c.operation) {
    case Operation::kMultiply:
      result = static_cast<long double>(c.a) * c.b;
      break;
    case Operation::kDivide:
      result = static_cast<long double>(c.a) / c.b;
      break;
    case Operation::kSubtract:
      result = static_cast<long double>(c.a) - ToLongDouble(c.extended);
      break;
    case Operation::kStoreDouble: {
      const double stored = static_cast<double>(ToLongDouble(c.extended));
      if (std::isinf(stored)) return Outcome::Failed(runtime::EOverflow().what());
      return Outcome::Stored(stored);
    }
  }
  if (std::isnan(result)) return Outcome::Failed(runtime::EInvalidOp().what());
  if (std::isinf(result)) return Outcome::Failed(runtime::EZeroDivide().what());
  return Outcome::Value(ToExtended(result));
}

}  // namespace

DifferentialResult RunDifferential(Operation operation, std::uint64_t count, std::uint64_t seed) {
  const ScopedX87Control precision(_FPU_EXTENDED);
  OperandSource source(seed);
  Fingerprint fingerprint;
  DifferentialResult result;
  for (; result.operations < count; ++result.operations) {
    const Case c = Draw(operation, source);
    const Outcome ours = Ours(c);
    const Outcome hardware = Hardware(c);
    fingerprint.Add(hardware);
    if (ours == hardware) continue;
    ++result.differences;
    if (result.examples.size() < kExamplesKept) {
      result.examples.push_back(Describe(c) + ": ours " + Describe(ours) + ", x87 " +
                                Describe(hardware));
    }
  }
  result.fingerprint = fingerprint.value();
  return result;
}

}  // namespace testing_support
