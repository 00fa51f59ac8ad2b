// Every Extended operation agrees with the x87 unit at 64-bit precision on a
// million cases from every class (`make verify` runs a hundred times more).

#include "extended_differential.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "x87_fingerprints.h"

namespace {

using testing_support::Operation;

class Differential : public testing::TestWithParam<Operation> {};

TEST_P(Differential, AgreesWithTheX87UnitAtSixtyFourBits) {
  const Operation operation = GetParam();
  std::printf("%s: %llu operations, seed %llu\n", testing_support::NameOf(operation),
              static_cast<unsigned long long>(testing_support::kFingerprintCount),
              static_cast<unsigned long long>(testing_support::kFingerprintSeed));
  const auto result = testing_support::RunDifferential(
      operation, testing_support::kFingerprintCount, testing_support::kFingerprintSeed);
  // Joins the kept examples, at most five, so that a failed check of the differences shows their
  // operands and both results.
  std::string examples;
  for (const auto& example : result.examples) examples += "\n  " + example;
  EXPECT_EQ(result.operations, testing_support::kFingerprintCount);
  EXPECT_EQ(result.differences, 0u) << examples;
  // RunDifferential hashes the unit's outcomes, not ours, so this can fail with no differences at
  // all, when the cases drawn are no longer those recorded; the message prints the new value in
  // hexadecimal.
  EXPECT_EQ(result.fingerprint, testing_support::X87Fingerprint(operation))
      << "the operands changed: record 0x" << std::hex << result.fingerprint
      << " in x87_fingerprints.h";
}

// GoogleTest makes these texts part of the test names, so NameOf must give a distinct alphanumeric
// one for each operation.
std::string OperationName(const testing::TestParamInfo<Operation>& operation) {
  return testing_support::NameOf(operation.param);
}

INSTANTIATE_TEST_SUITE_P(Extended, Differential, testing::ValuesIn(testing_support::kAllOperations),
                         OperationName);

}  // namespace
