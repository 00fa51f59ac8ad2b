// The stored system's ranks decide between "no solution" and "infinitely
// many": the coefficient matrix's rank alone cannot tell 0 x1 = 5 from
// 0 x1 = 0.

#include <gtest/gtest.h>

#include <string>

#include "exact/run_control.h"
#include "exact/solution.h"
#include "stored_system.h"

namespace {

struct RankCase {
  const char* name;
  const char* input;
  int rank;
  int augmented_rank;
  bool unique;
};

class Ranks : public testing::TestWithParam<RankCase> {};

TEST_P(Ranks, OfTheCoefficientsAndOfTheAugmentedMatrix) {
  const RankCase& c = GetParam();
  const auto stored = testing_support::StoredSystemOf(c.input);
  ASSERT_TRUE(stored) << c.input;
  exact::RunControl control;
  const exact::ExactSolution solution = exact::SolveExactly(*stored, control);
  ASSERT_EQ(solution.end, exact::SolutionEnd::kComplete);
  EXPECT_EQ(solution.rank, c.rank) << c.input;
  EXPECT_EQ(solution.augmented_rank, c.augmented_rank) << c.input;
  EXPECT_EQ(solution.solution.has_value(), c.unique) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ranks,
    testing::Values(RankCase{"zero_times_x_is_five", "1\n5\t0\n", 0, 1, false},
                    RankCase{"zero_times_x_is_zero", "1\n0\t0\n", 0, 0, false},
                    RankCase{"parallel_lines", "2\n1\t1\t1\n2\t1\t1\n", 1, 2, false},
                    RankCase{"one_line_twice", "2\n1\t1\t1\n2\t2\t2\n", 1, 1, false},
                    // The second equation's constant is left only after an exchange.
                    RankCase{"inconsistent_after_an_exchange",
                             "3\n1\t0\t1\t1\n2\t0\t1\t1\n3\t1\t0\t0\n", 2, 3, false},
                    RankCase{"identity", "2\n1\t1\t0\n1\t0\t1\n", 2, 2, true}),
    [](const testing::TestParamInfo<RankCase>& test) { return std::string(test.param.name); });

}  // namespace
