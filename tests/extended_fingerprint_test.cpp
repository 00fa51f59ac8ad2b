// On every target, Extended's outcomes for a million cases of each operation
// are those of the x87 unit: their fingerprint is the one the differential
// test takes from the unit on x86-64.

#include <gtest/gtest.h>

#include <string>

#include "extended_cases.h"
#include "x87_fingerprints.h"

namespace {

using testing_support::Operation;

class Fingerprint : public testing::TestWithParam<Operation> {};

TEST_P(Fingerprint, OutcomesAreTheX87Units) {
  EXPECT_EQ(testing_support::OursFingerprint(GetParam(), testing_support::kFingerprintCount,
                                             testing_support::kFingerprintSeed),
            testing_support::X87Fingerprint(GetParam()));
}

std::string OperationName(const testing::TestParamInfo<Operation>& operation) {
  return testing_support::NameOf(operation.param);
}

INSTANTIATE_TEST_SUITE_P(Extended, Fingerprint, testing::ValuesIn(testing_support::kAllOperations),
                         OperationName);

}  // namespace
