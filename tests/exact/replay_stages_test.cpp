// The replay heard stage by stage and stopped where its caller asks: the
// window shows each stage's exact values as soon as that stage is done, and
// replays no further than the 64-bit run went. What a listener kept of an
// early stage must still hold the same values when the replay is done.

#include <gtest/gtest.h>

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
        if (has) EXPECT_EQ(heard[call].Del(i, member), full.Del(i, member));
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
