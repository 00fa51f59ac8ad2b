// The replay heard stage by stage and stopped where its caller asks: the
// window shows each stage's exact values as soon as that stage is done, and
// replays no further than the 64-bit run went. What a listener kept of an
// early stage must still hold the same values when the replay is done.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "exact/elimination.h"
#include "random_system.h"
#include "stored_system.h"

namespace {

using exact::ExactElimination;
using exact::ReplayEnd;

struct StagesCase {
  const char* name;
  int n;
  int last_stage;
  // Stop at the first stage_ready call that sees this many stage starts.
  int cancel_at;
  ReplayEnd end;
  int stop_stage;
  // Stage starts held at the end, and calls heard.
  int held;
  int heard;
  bool answers;
};

std::ostream& operator<<(std::ostream& out, const StagesCase& c) { return out << c.name; }

std::string CaseName(const testing::TestParamInfo<StagesCase>& param) {
  std::string name = param.param.name;
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
}

class ReplayStages : public testing::TestWithParam<StagesCase> {};

int StagesHeld(const ExactElimination& steps) {
  int held = 0;
  while (held < steps.VarCount() && steps.HasPair(held + 1, held + 1 == 1 ? 2 : 1)) ++held;
  return steps.StagesDone() ? steps.VarCount() + 1 : held;
}

TEST_P(ReplayStages, StopsWhereAskedAndIsHeardStageByStage) {
  const StagesCase& c = GetParam();
  const solver::EquationStore stored = testing_support::RandomSystem(c.n, 7);
  exact::RunControl whole;
  const ExactElimination full = ExactElimination::Replay(stored, whole);

  exact::RunControl control;
  std::vector<ExactElimination> heard;
  const ExactElimination steps =
      ExactElimination::Replay(stored, control, c.last_stage, [&](const ExactElimination& so_far) {
        heard.push_back(so_far);
        if (StagesHeld(so_far) == c.cancel_at) control.Cancel();
      });
  EXPECT_EQ(steps.Stop().end, c.end);
  EXPECT_EQ(steps.Stop().stage, c.stop_stage);
  EXPECT_EQ(StagesHeld(steps), c.held);
  EXPECT_EQ(steps.HasAnswer(1), c.answers);
  ASSERT_EQ(static_cast<int>(heard.size()), c.heard);
  // Each call sees one more stage start than the one before, and what it
  // kept is the full replay's.
  for (int call = 0; call < c.heard; ++call) {
    const ExactElimination& so_far = heard[static_cast<std::size_t>(call)];
    ASSERT_EQ(StagesHeld(so_far), call + 1);
    for (int i = 1; i <= call + 1; ++i) {
      const int member = i == c.n ? 1 : c.n;
      EXPECT_EQ(so_far.Update(i, member, 1).after, full.Update(i, member, 1).after)
          << "call " << call << ", stage " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayStages,
    testing::Values(
        StagesCase{"every stage", 6, ExactElimination::kEveryStage, 0, ReplayEnd::kComplete, 0, 7,
                   6, true},
        // A 64-bit run that failed in stage 3 needs stages 1 to 3 alone.
        StagesCase{"up to stage 3", 6, 3, 0, ReplayEnd::kNotAsked, 4, 4, 4, false},
        StagesCase{"up to stage 1", 6, 1, 0, ReplayEnd::kNotAsked, 2, 2, 2, false},
        // Every stage and not the answers.
        StagesCase{"every stage but no answers", 6, 6, 0, ReplayEnd::kNotAsked, 7, 7, 6, false},
        StagesCase{"cancelled once stage 2 is done", 6, ExactElimination::kEveryStage, 3,
                   ReplayEnd::kCancelled, 4, 3, 3, false}),
    CaseName);


// The window shows a stage's steps as soon as its start is held, before the
// replay has run that stage: whether a pair is formed must not depend on how
// far the replay has come, and a pair that divides by an exact 0 is never
// formed (its del would divide by zero).
struct PairCase {
  const char* name;
  // Row r of the coefficients, variable by variable.
  std::vector<std::vector<double>> rows;
  int i;
  int member;
  bool formed;
};

std::ostream& operator<<(std::ostream& out, const PairCase& c) { return out << c.name; }

class PairsBeforeTheirStage : public testing::TestWithParam<PairCase> {};

TEST_P(PairsBeforeTheirStage, AreFormedOnlyWhereTheirDivisorIsNotZero) {
  const PairCase& c = GetParam();
  solver::EquationStore stored;
  stored.VarCount = static_cast<std::int32_t>(c.rows.size());
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    stored.oya[r + 1] = 1;
    for (std::size_t v = 0; v < c.rows[r].size(); ++v) stored.keisuu[v + 1][r + 1] = c.rows[r][v];
  }
  exact::RunControl control;
  ExactElimination steps = ExactElimination::Begin(stored, control);
  EXPECT_EQ(steps.HasPair(c.i, c.member), c.formed) << "before the stage is replayed";
  // A pair that is formed has a del; asking for it must not divide by 0.
  if (c.formed) {
    EXPECT_NO_FATAL_FAILURE((void)steps.Del(c.i, c.member));
  }
  while (steps.ReplayNext(control)) {
  }
  EXPECT_EQ(steps.HasPair(c.i, c.member), c.formed) << "once the replay has ended";
}

INSTANTIATE_TEST_SUITE_P(
    Replay, PairsBeforeTheirStage,
    testing::Values(PairCase{"identity: member 2 divides by 0", {{1, 0}, {0, 1}}, 1, 2, false},
                    PairCase{"a 3 x 3 whose second member divides by 0",
                             {{2, 1, 0}, {1, 1, 1}, {0, 1, 3}}, 1, 3, false},
                    PairCase{"the first member of that stage is formed",
                             {{2, 1, 0}, {1, 1, 1}, {0, 1, 3}}, 1, 2, true},
                    PairCase{"a zero pivot copies, whatever the member holds",
                             {{0, 1}, {0, 1}}, 1, 2, true}),
    [](const testing::TestParamInfo<PairCase>& param) {
      std::string name = param.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// A copy heard before a stage is replayed must not offer a del that the
// replay will find to be over an exact 0: the window shows a stage's steps
// from such a copy, and GMP's division by 0 ends the program. Each case
// meets a zero divisor (the zero pivot, none) in a different stage.
class HeardStages : public testing::TestWithParam<const char*> {};

TEST_P(HeardStages, SayOfTheirPairsWhatTheFinishedReplaySays) {
  const std::string name = GetParam();
  const auto stored = testing_support::StoredSystemOf(
      testing_support::ReadFile(std::string(TAVORETH_EXACT_CASES) + "/" + name + ".in"));
  ASSERT_TRUE(stored) << name;
  const int n = stored->VarCount;
  exact::RunControl control;
  std::vector<ExactElimination> heard;
  const ExactElimination full = ExactElimination::Replay(
      *stored, control, ExactElimination::kEveryStage,
      [&](const ExactElimination& so_far) { heard.push_back(so_far); });
  ASSERT_FALSE(heard.empty());
  // Call k holds the starts of stages 1 to k + 1.
  for (std::size_t call = 0; call < heard.size(); ++call) {
    for (int i = 1; i <= static_cast<int>(call) + 1 && i <= n; ++i) {
      for (int member = 1; member <= n; ++member) {
        const bool has = heard[call].HasPair(i, member);
        ASSERT_EQ(has, full.HasPair(i, member))
            << name << ": call " << call << ", pair (" << i << ", " << member << ")";
        if (has) {
          EXPECT_EQ(heard[call].Del(i, member), full.Del(i, member));
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeardStages,
                         testing::Values("identity", "method-fails-system-does-not", "zero-pivot",
                                         "sample"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                           std::string name = param_info.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
