// The exact side's numbers as solve-trace writes them: the nearest double,
// JSON numbers past the doubles, and the last line's "unknown" beside null.

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "exact/elimination.h"
#include "exact/error_measures.h"
#include "exact/solution.h"
#include "exact_system_line.h"
#include "json_number.h"
#include "stored_system.h"

namespace {

// 2^exponent as an exact fraction. GMP's bit count is unsigned, so a negative exponent divides by
// 2^-exponent instead: -1 gives 1/2, and -1075 is held exactly though no double can.
mpq_class PowerOfTwo(long exponent) {
  mpq_class power = 1;
  if (exponent >= 0) {
    mpq_mul_2exp(power.get_mpq_t(), power.get_mpq_t(), static_cast<mp_bitcnt_t>(exponent));
  } else {
    mpq_div_2exp(power.get_mpq_t(), power.get_mpq_t(), static_cast<mp_bitcnt_t>(-exponent));
  }
  return power;
}

// The largest finite double, (2^53 - 1) x 2^971. Its last bit weighs 2^971, so the 2^970 added in
// the cases below is half a unit.
const mpq_class kLargest = mpq_class(PowerOfTwo(1024) - PowerOfTwo(971));

struct NearestCase {
  const char* name;
  mpq_class value;
  double nearest;
};

class NearestDouble : public testing::TestWithParam<NearestCase> {};

// Compares with plain ==, so a result one last bit off fails, but the sign of a zero would go
// unnoticed.
TEST_P(NearestDouble, RoundsOnceToNearestEven) {
  EXPECT_EQ(exact::ToDouble(GetParam().value), GetParam().nearest) << GetParam().value;
}

// From 2^53 the doubles lie 2 apart. 2^53 + 1 is midway between 2^53 and 2^53 + 2 and goes down to
// the even one; 2^53 + 3 goes up to 2^53 + 4. Adding 2^-40 to the first breaks the tie, so a
// conversion that dropped such low bits before rounding would fail here.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestDouble,
    testing::Values(
        // 8.33333333333333392545... is nearer than the cut 8.3333333333333321.
        NearestCase{"twenty_five_thirds", mpq_class(25, 3), 0x1.0aaaaaaaaaaabp+3},
        NearestCase{"minus_one_third", mpq_class(-1, 3), -0x1.5555555555555p-2},
        // Ties between two doubles go to the even significand.
        NearestCase{"tie_down_to_even", PowerOfTwo(53) + 1, 0x1p53},
        NearestCase{"tie_up_to_even", PowerOfTwo(53) + 3, 0x1.0000000000002p53},
        NearestCase{"above_the_tie", mpq_class(PowerOfTwo(53) + 1 + PowerOfTwo(-40)),
                    0x1.0000000000001p53},
        // Among the subnormals the last bit weighs 2^-1074.
        NearestCase{"half_the_smallest", PowerOfTwo(-1075), 0.0},
        NearestCase{"three_quarters_of_the_smallest", mpq_class(3 * PowerOfTwo(-1076)), 0x1p-1074},
        NearestCase{"largest", kLargest, 0x1.fffffffffffffp1023},
        // Half a unit above the largest double rounds to 2^1024: past the doubles.
        NearestCase{"half_past_the_largest", mpq_class(kLargest + PowerOfTwo(970)),
                    std::numeric_limits<double>::infinity()},
        NearestCase{"just_below_that", mpq_class(kLargest + PowerOfTwo(970) - PowerOfTwo(900)),
                    0x1.fffffffffffffp1023}),
    testing_support::CaseName());

struct JsonNumberCase {
  const char* name;
  mpq_class value;
  const char* text;
};

class JsonNumber : public testing::TestWithParam<JsonNumberCase> {};

// Text is appended, so the string starts empty to hold the number alone.
TEST_P(JsonNumber, ShortestTextOfTheNearestDoubleOrTheTrueMagnitude) {
  std::string text;
  tools::AppendJsonNumber(text, GetParam().value);
  EXPECT_EQ(text, GetParam().text);
}

// 17 digits are enough to tell the values just past the doubles apart: half a unit above the
// largest ends in 58, 2^1024 in 59. Trailing zeros are dropped, so -649 followed by 309 zeros has
// exponent 2 + 309 = 311 and reads -6.49e+311.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNumber,
    testing::Values(JsonNumberCase{"one", 1, "1"},
                    JsonNumberCase{"twenty_five_thirds", mpq_class(25, 3), "8.333333333333334"},
                    JsonNumberCase{"large", mpq_class(PowerOfTwo(100)), "1.2676506002282294e+30"},
                    JsonNumberCase{"largest_double", kLargest, "1.7976931348623157e+308"},
                    // Past the doubles: 17 digits of the value itself.
                    JsonNumberCase{"half_past_the_largest", mpq_class(kLargest + PowerOfTwo(970)),
                                   "1.7976931348623158e+308"},
                    JsonNumberCase{"two_to_the_1024", PowerOfTwo(1024), "1.7976931348623159e+308"},
                    JsonNumberCase{"ten_to_the_600", mpq_class("1" + std::string(600, '0')),
                                   "1e+600"},
                    JsonNumberCase{"negative_past_the_doubles",
                                   mpq_class("-649" + std::string(309, '0')), "-6.49e+311"}),
    testing_support::CaseName());

// null says there is none; "unknown" that the exact side did not get so far.
struct SystemLineCase {
  const char* name;
  const char* input;
  // Stages replayed (with the answers as stage N + 1), or all of them.
  int stages;
  // kComplete makes the test solve the system for real; another end is handed to the line as it
  // stands, without solving.
  exact::SolutionEnd solution_end;
  const char* line;
};

class SystemLine : public testing::TestWithParam<SystemLineCase> {};

TEST_P(SystemLine, SaysNoneAndUnknownApart) {
  const SystemLineCase& c = GetParam();
  const auto stored = testing_support::StoredSystemOf(c.input);
  // The store is dereferenced below, so an input that gives none must stop the test here.
  ASSERT_TRUE(stored);
  exact::RunControl control;
  exact::ExactElimination steps = exact::ExactElimination::Begin(*stored, control);
  // The count is tested before ReplayNext, so a case of 1 stage replays exactly one; in the other
  // order a further stage would run before the loop ended.
  for (int stage = 1; stage <= c.stages && steps.ReplayNext(control); ++stage) {
  }
  exact::ExactSolution solution;
  if (c.solution_end == exact::SolutionEnd::kComplete) {
    solution = exact::SolveExactly(*stored, control);
  } else {
    // Rank and the rest keep their defaults, which the line must report as "unknown" rather than
    // print.
    solution.end = c.solution_end;
  }
  // Compares the whole line, so key order, spacing and the closing newline count too.
  EXPECT_EQ(tools::ExactSystemLine(steps, solution), c.line);
}

// More than the N + 1 = 3 stages of these systems, so ReplayNext ends the loop.
constexpr int kAll = 1000;

// A row gives its right-hand side first: "3 1 1" and "1 1 -1" are x + y = 3 and x - y = 1, hence 2
// and 1. The zero divisor comes from the replay and the rest from the solution, so the two can
// disagree: the identity has a full solution, yet its replay meets a zero at the first pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemLine,
    testing::Values(
        SystemLineCase{"complete", "2\n3\t1\t1\n1\t1\t-1\n", kAll, exact::SolutionEnd::kComplete,
                       "{\"kind\":\"exact\",\"solution\":[\"2\",\"1\"],\"rank\":2,"
                       "\"condition\":2,\"zero_divisor\":null}\n"},
        // Stopped after stage 1 of 2 without a zero divisor: none so far.
        SystemLineCase{"replay_stopped_early", "2\n3\t1\t1\n1\t1\t-1\n", 1,
                       exact::SolutionEnd::kComplete,
                       "{\"kind\":\"exact\",\"solution\":[\"2\",\"1\"],\"rank\":2,"
                       "\"condition\":2,\"zero_divisor\":\"unknown\"}\n"},
        // The stages done, the answers not yet divided.
        SystemLineCase{"answers_not_reached", "2\n3\t1\t1\n1\t1\t-1\n", 2,
                       exact::SolutionEnd::kComplete,
                       "{\"kind\":\"exact\",\"solution\":[\"2\",\"1\"],\"rank\":2,"
                       "\"condition\":2,\"zero_divisor\":\"unknown\"}\n"},
        SystemLineCase{"singular", "2\n1\t1\t1\n2\t2\t2\n", kAll, exact::SolutionEnd::kComplete,
                       "{\"kind\":\"exact\",\"solution\":null,\"rank\":1,\"condition\":null,"
                       "\"zero_divisor\":{\"during\":\"answer\",\"row\":1}}\n"},
        SystemLineCase{"identity", "2\n1\t1\t0\n2\t0\t1\n", kAll, exact::SolutionEnd::kComplete,
                       "{\"kind\":\"exact\",\"solution\":[\"1\",\"2\"],\"rank\":2,"
                       "\"condition\":1,\"zero_divisor\":{\"during\":\"pair\",\"i\":1,"
                       "\"member\":2}}\n"},
        SystemLineCase{"solution_too_large", "2\n3\t1\t1\n1\t1\t-1\n", kAll,
                       exact::SolutionEnd::kTooLarge,
                       "{\"kind\":\"exact\",\"solution\":\"unknown\",\"rank\":\"unknown\","
                       "\"condition\":\"unknown\",\"zero_divisor\":null}\n"},
        // The solution threw (an allocation failed, say): none of it is known.
        SystemLineCase{"solution_failed", "2\n3\t1\t1\n1\t1\t-1\n", kAll,
                       exact::SolutionEnd::kFailed,
                       "{\"kind\":\"exact\",\"solution\":\"unknown\",\"rank\":\"unknown\","
                       "\"condition\":\"unknown\",\"zero_divisor\":null}\n"}),
    testing_support::CaseName());

}  // namespace
