// Every Extended operation agrees with the x87 unit at 64-bit precision on a
// million operands from every class (`make verify` runs a hundred times more).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "extended_differential.h"

namespace {

using testing_support::Operation;

constexpr std::uint64_t kSeed = 20261222;
constexpr std::uint64_t kCount = 1'000'000;

class Differential : public testing::TestWithParam<Operation> {};

TEST_P(Differential, AgreesWithTheX87UnitAtSixtyFourBits) {
  std::printf("%s: %llu operations, seed %llu\n", testing_support::NameOf(GetParam()),
              static_cast<unsigned long long>(kCount), static_cast<unsigned long long>(kSeed));
  const auto result = testing_support::RunDifferential(GetParam(), kCount, kSeed);
  std::string examples;
  for (const auto& example : result.examples) examples += "\n  " + example;
  EXPECT_EQ(result.operations, kCount);
  EXPECT_EQ(result.differences, 0u) << examples;
}

std::string OperationName(const testing::TestParamInfo<Operation>& operation) {
  return testing_support::NameOf(operation.param);
}

INSTANTIATE_TEST_SUITE_P(Extended, Differential, testing::ValuesIn(testing_support::kAllOperations),
                         OperationName);

}  // namespace
