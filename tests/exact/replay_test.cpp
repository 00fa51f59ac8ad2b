// The exact replay and the exact solution against the independent model
// (tests/reference/trace_model.py --exact, which made the .exact files from
// the .in files beside them), and the cases that show what they are for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "exact/elimination.h"
#include "exact/error_measures.h"
#include "exact/fractions.h"
#include "exact/solution.h"
#include "exact/step_entries.h"
#include "model_lines.h"
#include "runtime/failures.h"
#include "stored_system.h"

namespace {

using testing_support::ReadFile;
using testing_support::StoredSystemOf;

std::string CasePath(const std::string& name, const char* extension) {
  return std::string(TAVORETH_EXACT_CASES) + "/" + name + extension;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

struct Exactly {
  exact::ExactElimination steps;
  exact::ExactSolution solution;
};

Exactly Calculate(const solver::EquationStore& stored) {
  exact::RunControl control;
  Exactly result{exact::ExactElimination::Replay(stored, control), {}};
  result.solution = exact::SolveExactly(stored, control);
  return result;
}

class AgainstModel : public testing::TestWithParam<const char*> {};

TEST_P(AgainstModel, StepsSolutionRankAndCondition) {
  const std::string name = GetParam();
  const auto stored = StoredSystemOf(ReadFile(CasePath(name, ".in")));
  ASSERT_TRUE(stored) << name;
  const Exactly exactly = Calculate(*stored);
  std::vector<std::string> expected = Lines(ReadFile(CasePath(name, ".exact")));
  ASSERT_FALSE(expected.empty());
  const std::string last = expected.back();
  expected.pop_back();

  EXPECT_EQ(testing_support::ModelStepLines(exactly.steps), expected);
  ASSERT_EQ(exactly.solution.end, exact::SolutionEnd::kComplete);
  const std::string start = testing_support::ModelExactLineStart(exactly.solution);
  ASSERT_EQ(last.substr(0, start.size()), start);
  const std::string condition = last.substr(start.size(), last.size() - start.size() - 1);
  if (condition == "null") {
    EXPECT_FALSE(exactly.solution.condition);
  } else {
    // Both sides round the same exact value to the nearest double.
    ASSERT_TRUE(exactly.solution.condition);
    EXPECT_EQ(*exactly.solution.condition, std::strtod(condition.c_str(), nullptr)) << condition;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AgainstModel,
                         testing::Values("sample", "identity", "zero-pivot", "zero-matrix",
                                         "singular", "nearly-singular",
                                         "method-fails-system-does-not", "random-3-seed1",
                                         "random-4-seed2", "random-5-seed3", "random-6-seed4"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                           std::string name = param_info.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

solver::EquationStore Sample() { return *StoredSystemOf("2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\n"); }

// The trace's residue: the coefficient of variable 1 in equation 2 after
// stage 1 is exactly 0, and the stored double is -68 x 2^-63.
TEST(ExactReplay, SampleResidueIsExactlyZero) {
  const Exactly exactly = Calculate(Sample());
  const exact::ExactUpdate update = exactly.steps.Update(1, 2, 1);
  EXPECT_EQ(update.after, 0);
  EXPECT_EQ(update.product, 1);
  const mpq_class stored = exact::FromDouble(-68 * 0x1p-63);
  EXPECT_EQ(exact::UlpDistance(stored, update.after), -68 * 0x1p1011);
  EXPECT_FALSE(exact::RelativeError(stored, update.after));
  // It stays 0 in the matrix for the rest of the calculation.
  EXPECT_EQ(exactly.steps.EntryDuring(2, 1, 3, 1, 2), 0);
  EXPECT_EQ(exactly.steps.Stop().end, exact::ReplayEnd::kComplete);
}

// The matrix within a pair: members done earlier in the stage show their new
// values, the member in hand its new values up to the variable updated.
TEST(ExactReplay, EntriesDuringAPair) {
  const auto stored = StoredSystemOf(ReadFile(CasePath("random-3-seed1", ".in")));
  ASSERT_TRUE(stored);
  const Exactly exactly = Calculate(*stored);
  const auto& steps = exactly.steps;
  const mpq_class start_2_3 = exact::FromDouble(stored->keisuu[2][3]);
  const mpq_class after_2_3 = steps.Update(1, 3, 2).after;
  EXPECT_EQ(steps.EntryDuring(1, 3, 1, 2, 3), start_2_3);
  EXPECT_EQ(steps.EntryDuring(1, 3, 2, 2, 3), after_2_3);
  EXPECT_EQ(steps.EntryDuring(1, 3, 0, 0, 2), steps.Constant(1, 2).after);
  EXPECT_EQ(steps.EntryDuring(1, 3, 3, 0, 3), exact::FromDouble(stored->oya[3]));
  EXPECT_EQ(steps.EntryDuring(1, 3, 4, 0, 3), steps.Constant(1, 3).after);
  EXPECT_EQ(steps.EntryDuring(1, 2, 4, 2, 1), exact::FromDouble(stored->keisuu[2][1]));
  EXPECT_EQ(steps.EntryDuring(2, 1, 0, 2, 3), after_2_3);
}

// Where the 64-bit calculation fails, the exact one tells whether the method
// fails there (an exact zero divisor) or the rounding or the range of a
// double made it fail.
struct FailureCase {
  const char* name;
  const char* input;
  bool method_fails_there;
};

class FailurePlace : public testing::TestWithParam<FailureCase> {};

TEST_P(FailurePlace, IsTheMethodsOrNot) {
  const testing_support::ReadSystem read = testing_support::ReadSystemOf(GetParam().input);
  ASSERT_TRUE(read.stored);
  ASSERT_TRUE(read.failed_at) << "the 64-bit calculation fails";
  exact::RunControl control;
  const auto steps = exact::ExactElimination::Replay(*read.stored, control);
  EXPECT_EQ(exact::FailsThereToo(steps.Stop(), *read.failed_at), GetParam().method_fails_there);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailurePlace,
                         testing::Values(
                             // del = 1 / 0 at the first pair, exactly as in 64 bits.
                             FailureCase{"identity", "2\n1\t1\t0\n2\t0\t1\n", true},
                             // A zero pivot copies the pivot equation: answer 1 divides 0 by 0.
                             FailureCase{"zero_pivot", "2\n1\t0\t1\n2\t1\t1\n", true},
                             // Only the range of a double: the exact numbers go on.
                             FailureCase{"overflow", "2\n1\t1E300\t1\n1\t1E-300\t1\n", false}),
                         testing_support::CaseName());

// An exact zero where the 64-bit value is a residue: after stage 1 equation
// 3's coefficient of variable 2 is exactly 0, so the exact replay stops at
// pair (2, 3), while the 64-bit one divides by the residue and goes on. The
// system itself has a unique solution: the method fails, not the system.
TEST(ExactReplay, StopsWhereOnlyTheResidueLetsTheMethodGoOn) {
  const auto stored = StoredSystemOf(ReadFile(CasePath("method-fails-system-does-not", ".in")));
  ASSERT_TRUE(stored);
  const Exactly exactly = Calculate(*stored);
  const exact::ReplayStop& stop = exactly.steps.Stop();
  EXPECT_EQ(stop.end, exact::ReplayEnd::kZeroDivisor);
  EXPECT_EQ(stop.stage, 2);
  EXPECT_EQ(stop.member, 3);
  EXPECT_TRUE(exactly.steps.HasPair(2, 1));
  EXPECT_FALSE(exactly.steps.HasPair(2, 3));
  EXPECT_FALSE(exactly.steps.HasPair(3, 1));
  EXPECT_EQ(exactly.solution.rank, 3);
  EXPECT_TRUE(exactly.solution.solution);
}

// Past the memory bound the replay and the solution give up at once and say
// so; what was reached stays available.
TEST(ExactReplay, GivesUpPastTheMemoryBound) {
  const auto stored = StoredSystemOf(ReadFile(CasePath("random-6-seed4", ".in")));
  ASSERT_TRUE(stored);
  exact::RunControl control(2500);
  const auto steps = exact::ExactElimination::Replay(*stored, control);
  EXPECT_EQ(steps.Stop().end, exact::ReplayEnd::kTooLarge);
  const int reached = steps.Stop().stage - 1;
  ASSERT_GE(reached, 1);
  EXPECT_TRUE(steps.HasPair(reached, reached % 6 + 1));
  EXPECT_FALSE(steps.HasPair(steps.Stop().stage, 1));
  EXPECT_FALSE(steps.HasAnswer(1));
  exact::RunControl small(1000);
  EXPECT_EQ(exact::SolveExactly(*stored, small).end, exact::SolutionEnd::kTooLarge);
}

// An update's values in any terms are the same numbers as in lowest terms,
// at every update of every pair.
TEST(ExactReplay, UnreducedUpdatesAreTheSameValues) {
  const auto stored = StoredSystemOf(ReadFile(CasePath("random-6-seed4", ".in")));
  ASSERT_TRUE(stored);
  exact::RunControl control;
  const auto steps = exact::ExactElimination::Replay(*stored, control);
  ASSERT_TRUE(steps.Complete());
  const auto value = [](const exact::Unreduced& fraction) {
    EXPECT_GT(sgn(fraction.denominator), 0);
    mpq_class reduced(fraction.numerator, fraction.denominator);
    reduced.canonicalize();
    return reduced;
  };
  for (int i = 1; i <= 6; ++i) {
    for (int member = 1; member <= 6; ++member) {
      if (member == i) continue;
      const exact::ExactPair pair = steps.Pair(i, member);
      for (int k = 0; k <= 6; ++k) {
        const exact::ExactUpdate update = steps.Update(pair, k);
        const exact::UnreducedUpdate unreduced = steps.UpdateUnreduced(pair, k);
        EXPECT_EQ(value(unreduced.before), update.before) << i << " " << member << " " << k;
        EXPECT_EQ(value(unreduced.product), update.product) << i << " " << member << " " << k;
        EXPECT_EQ(value(unreduced.after), update.after) << i << " " << member << " " << k;
      }
    }
  }
}

// The exact matrix beside the 64-bit one at a step: after it, or before it
// for the step that failed; the answers in the constant column once divided.
TEST(ExactEntries, AtTheStepsOfTheSample) {
  const Exactly exactly = Calculate(Sample());
  const auto& steps = exactly.steps;
  using solver::StepKind;
  const solver::StepPlace first_update{StepKind::kUpdate, 1, 2, 1, 0};
  EXPECT_EQ(exact::ExactEntry(steps, first_update, false, 1, 2), 0);
  EXPECT_EQ(exact::ExactEntryIsZero(steps, first_update, false, 1, 2), true);
  // Failed there, the update would have left the coefficient as read.
  EXPECT_EQ(exact::ExactEntry(steps, first_update, true, 1, 2), exact::FromDouble(-0.3));
  EXPECT_EQ(exact::ExactEntryIsZero(steps, first_update, true, 1, 2), false);
  const solver::StepPlace constant{StepKind::kConstant, 1, 2, 0, 0};
  EXPECT_EQ(exact::ExactEntry(steps, constant, false, 0, 2), steps.Constant(1, 2).after);
  const solver::StepPlace answer{StepKind::kAnswer, 0, 0, 0, 1};
  EXPECT_EQ(exact::ExactEntry(steps, answer, false, 0, 1), steps.Answer(1));
  EXPECT_EQ(exact::ExactEntry(steps, answer, false, 0, 2), steps.EntryDuring(2, 1, 3, 0, 2));
  EXPECT_EQ(exact::ExactEntry(steps, answer, true, 0, 1), steps.EntryDuring(2, 1, 3, 0, 1));
  EXPECT_FALSE(exact::ExactEntry(steps, {StepKind::kReading, 0, 0, 0, 0}, true, 1, 1));
}

// Where the exact replay stopped, later steps have no exact matrix, but the
// pair whose division failed in both still shows the stage's start.
TEST(ExactEntries, NotPastWhereTheReplayStopped) {
  const Exactly exactly = Calculate(*StoredSystemOf("2\n1\t1\t0\n2\t0\t1\n"));
  const solver::StepPlace pair{solver::StepKind::kPair, 1, 2, 0, 0};
  EXPECT_EQ(exact::ExactEntry(exactly.steps, pair, true, 1, 1), 1);
  EXPECT_FALSE(exact::ExactEntry(exactly.steps, pair, false, 1, 1));
  EXPECT_FALSE(
      exact::ExactEntry(exactly.steps, {solver::StepKind::kAnswer, 0, 0, 0, 1}, false, 0, 1));
}

// A failed step stored nothing: a failed constant leaves the member's
// constant as the stage began and its coefficients updated; a failed update
// of variable k leaves k and the constant as they were.
struct FailedStepCase {
  const char* name;
  solver::StepPlace place;
  int c;
  int r;
  // The entry is the value before the step (else after the member's update of it).
  bool as_before;
};

class FailedStepEntries : public testing::TestWithParam<FailedStepCase> {};

TEST_P(FailedStepEntries, KeepWhatTheStepWouldHaveChanged) {
  const FailedStepCase& c = GetParam();
  const Exactly exactly = Calculate(Sample());
  const auto& steps = exactly.steps;
  const mpq_class before = steps.EntryDuring(1, 2, 0, c.c, c.r);
  const mpq_class after = c.c == 0 ? steps.Constant(1, 2).after : steps.Update(1, 2, c.c).after;
  ASSERT_NE(before, after) << "the case must tell the two apart";
  EXPECT_EQ(exact::ExactEntry(steps, c.place, true, c.c, c.r), c.as_before ? before : after);
  EXPECT_EQ(exact::ExactEntryIsZero(steps, c.place, true, c.c, c.r),
            sgn(c.as_before ? before : after) == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedStepEntries,
    testing::Values(
        FailedStepCase{"constant_its_own", {solver::StepKind::kConstant, 1, 2, 0, 0}, 0, 2, true},
        FailedStepCase{
            "constant_first_coefficient", {solver::StepKind::kConstant, 1, 2, 0, 0}, 1, 2, false},
        FailedStepCase{
            "constant_last_coefficient", {solver::StepKind::kConstant, 1, 2, 0, 0}, 2, 2, false},
        FailedStepCase{"update_2_its_own", {solver::StepKind::kUpdate, 1, 2, 2, 0}, 2, 2, true},
        FailedStepCase{
            "update_2_the_one_before", {solver::StepKind::kUpdate, 1, 2, 2, 0}, 1, 2, false},
        FailedStepCase{
            "update_2_the_constant", {solver::StepKind::kUpdate, 1, 2, 2, 0}, 0, 2, true}),
    testing_support::CaseName());

// Cancelled from its first report of progress, a calculation stops there
// rather than running to its end, also when the whole it is part of is
// cancelled.
enum class Calculation { kReplay, kSolution };

struct CancelCase {
  const char* name;
  Calculation calculation;
  bool through_the_whole;
};

class CancelledAtFirstProgress : public testing::TestWithParam<CancelCase> {};

TEST_P(CancelledAtFirstProgress, Stops) {
  const auto stored = StoredSystemOf(ReadFile(CasePath("random-6-seed4", ".in")));
  ASSERT_TRUE(stored);
  exact::RunControl whole(exact::kDefaultMemoryLimit, 2);
  exact::RunControl part(whole, 0);
  exact::RunControl& control = GetParam().through_the_whole ? part : whole;
  control.OnProgress([&] { (GetParam().through_the_whole ? whole : control).Cancel(); });
  if (GetParam().calculation == Calculation::kSolution) {
    EXPECT_EQ(exact::SolveExactly(*stored, control).end, exact::SolutionEnd::kCancelled);
    return;
  }
  const auto steps = exact::ExactElimination::Replay(*stored, control);
  // Stage 1 reported its end; stage 2 has its start, but no more.
  EXPECT_EQ(steps.Stop().end, exact::ReplayEnd::kCancelled);
  EXPECT_EQ(steps.Stop().stage, 3);
  EXPECT_TRUE(steps.HasPair(2, 1));
  EXPECT_FALSE(steps.HasPair(3, 1));
  EXPECT_FALSE(steps.HasAnswer(1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelledAtFirstProgress,
    testing::Values(CancelCase{"replay", Calculation::kReplay, false},
                    CancelCase{"solution", Calculation::kSolution, false},
                    CancelCase{"replay_by_the_whole", Calculation::kReplay, true},
                    CancelCase{"solution_by_the_whole", Calculation::kSolution, true}),
    testing_support::CaseName());

// The memory bound holds everything at once: what is already kept, and what
// the other part of the whole holds for the moment (the solution's rows
// beside the replay's stages).
struct BoundCase {
  const char* name;
  Calculation calculation;
  // In halves of what the calculation needs alone, under a bound of twice that.
  int kept_halves;
  int other_part_halves;
  bool fits;
};

class MemoryBoundBeside : public testing::TestWithParam<BoundCase> {};

bool RunsToItsEnd(Calculation calculation, const solver::EquationStore& stored,
                  exact::RunControl& control) {
  if (calculation == Calculation::kSolution) {
    return exact::SolveExactly(stored, control).end == exact::SolutionEnd::kComplete;
  }
  return exact::ExactElimination::Replay(stored, control).Stop().end == exact::ReplayEnd::kComplete;
}

// What a calculation needs alone: the replay keeps its stages; the
// solution's rows are largest at its end, within a bound that just holds them.
std::size_t Needed(Calculation calculation, const solver::EquationStore& stored) {
  if (calculation == Calculation::kReplay) {
    exact::RunControl alone;
    EXPECT_TRUE(RunsToItsEnd(calculation, stored, alone));
    return alone.Kept();
  }
  std::size_t low = 0;
  std::size_t high = std::size_t{1} << 20;
  while (low + 1 < high) {
    exact::RunControl bounded((low + high) / 2);
    (RunsToItsEnd(calculation, stored, bounded) ? high : low) = (low + high) / 2;
  }
  return high;
}

TEST_P(MemoryBoundBeside, CountsWhatIsHeld) {
  const BoundCase& c = GetParam();
  const auto stored = StoredSystemOf(ReadFile(CasePath("random-6-seed4", ".in")));
  ASSERT_TRUE(stored);
  const std::size_t half = Needed(c.calculation, *stored) / 2 + 1;
  exact::RunControl whole(4 * half, 2);
  exact::RunControl part(whole, 0);
  exact::RunControl other(whole, 1);
  whole.Keep(static_cast<std::size_t>(c.kept_halves) * half);
  // The other part holds so much for the moment, as a calculation beside it would.
  other.Fits(static_cast<std::size_t>(c.other_part_halves) * half);
  EXPECT_EQ(RunsToItsEnd(c.calculation, *stored, part), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryBoundBeside,
    testing::Values(
        BoundCase{"replay_alone", Calculation::kReplay, 0, 0, true},
        BoundCase{"replay_beside_half_kept", Calculation::kReplay, 1, 0, true},
        BoundCase{"replay_beside_too_much_kept", Calculation::kReplay, 3, 0, false},
        BoundCase{"replay_beside_the_solutions_rows", Calculation::kReplay, 0, 3, false},
        BoundCase{"solution_alone", Calculation::kSolution, 0, 0, true},
        BoundCase{"solution_beside_too_much_kept", Calculation::kSolution, 3, 0, false},
        BoundCase{"solution_beside_the_replays_stage", Calculation::kSolution, 0, 3, false}),
    testing_support::CaseName());

// A solution that has ended holds nothing more: the replay beside it gets
// the room its rows took, in a bound too small for both at once.
TEST(MemoryBound, AnEndedSolutionHoldsNothingMore) {
  const auto stored = StoredSystemOf(ReadFile(CasePath("random-6-seed4", ".in")));
  ASSERT_TRUE(stored);
  const std::size_t replay = Needed(Calculation::kReplay, *stored);
  const std::size_t solution = Needed(Calculation::kSolution, *stored);
  exact::RunControl whole(replay + solution / 2, 2);
  exact::RunControl replay_part(whole, 0);
  exact::RunControl solution_part(whole, 1);
  exact::SolveExactly(*stored, solution_part);
  EXPECT_TRUE(RunsToItsEnd(Calculation::kReplay, *stored, replay_part));
}

}  // namespace
