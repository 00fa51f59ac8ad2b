#pragma once

// The program's elimination replayed in exact fractions: from the same
// stored doubles, the same stages, pairs and updates in the same order, the
// same del = pivot / keisuu[i][member] (0 when the pivot is 0), the same
// member <- pivot equation - del x member, no exchanges, and the answers
// oya[r] / keisuu[r][r]; only nothing is ever rounded. So the difference
// between a 64-bit value and its exact counterpart is rounding alone, and a
// division that fails here fails for the method, not for the rounding.
//
// The matrix at the start of every stage is kept: within a stage the pivot
// equation does not change and every member is updated once from its own
// start values, so any value of any step follows from the start of its stage
// in a few operations, and nothing per step is stored. Of the equations'
// scales (exact_matrix.h) only the pivot equation's of each stage is kept;
// every other follows from it and the stage before (see Scale).

#include <gmpxx.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "exact/exact_matrix.h"
#include "exact/run_control.h"
#include "solver/equations.h"
#include "solver/steps.h"

namespace exact {

enum class ReplayEnd {
  kComplete,       // every stage and every answer
  kZeroDivisor,    // pair (stage, member): a non-zero pivot over an exact 0
  kAnswerDivisor,  // answer row: keisuu[row][row] is exactly 0
  kTooLarge,       // the matrix of stage `stage` would pass the memory bound
  kCancelled,      // stopped before stage `stage`
  kNotAsked,       // stopped before stage `stage`, as the caller asked
};

struct ReplayStop {
  ReplayEnd end = ReplayEnd::kComplete;
  int stage = 0;
  int member = 0;
  int row = 0;
};

// One coefficient or constant update: the value before, del x before, and
// the value after (the pivot equation's value minus that product).
struct ExactUpdate {
  mpq_class before;
  mpq_class product;
  mpq_class after;
};

// A fraction in any terms: numerator / denominator, denominator > 0.
struct Unreduced {
  mpz_class numerator;
  mpz_class denominator;
};

struct UnreducedUpdate {
  Unreduced before;
  Unreduced product;
  Unreduced after;
};

// What every step of one pair shares: its del and the scales of the pivot
// and the member equation over the stage, formed once for all its updates.
struct ExactPair {
  int i = 0;
  int member = 0;
  mpq_class del;
  mpq_class pivot_scale;
  mpq_class member_scale;
};

// Whether a failure of the 64-bit calculation at `place` belongs to the
// method: the exact replay meets a zero divisor at the same pair or answer.
// Otherwise it came from rounding (a residue where the exact value is 0, or
// the reverse) or from the range of a double.
bool FailsThereToo(const ReplayStop& stop, const solver::StepPlace& place);

class ExactElimination {
 public:
  static constexpr int kEveryStage = INT_MAX;

  ExactElimination() = default;
  // `stored` holds VarCount and the values as read, before any elimination.
  // The replay goes no further than stage `last_stage` (the answers only
  // after every stage). `stage_ready` hears the replay as far as it has
  // gone, on the replay's thread: once the stored matrix is held, and after
  // every stage. A copy shares the stage matrices, so it is cheap, and the
  // listener may keep one while the replay goes on.
  static ExactElimination Replay(
      const solver::EquationStore& stored, RunControl& control, int last_stage = kEveryStage,
      const std::function<void(const ExactElimination&)>& stage_ready = {});
  // The same one stage at a time, for a caller that goes no further than
  // the 64-bit calculation: Begin takes the stored matrix, each ReplayNext
  // replays the next stage (after stage N, divides the answers) and says
  // whether there is more to replay. Until it ends, Stop() says kComplete.
  static ExactElimination Begin(const solver::EquationStore& stored, RunControl& control);
  bool ReplayNext(RunControl& control);
  // Every stage and every answer replayed, no zero divisor met.
  bool Complete() const { return n_ == 0 || HasAnswer(n_); }

  int VarCount() const { return n_; }
  const ReplayStop& Stop() const { return stop_; }

  // Whether pair (i, member) has a del: its stage's start is held and the
  // replay does not stop at a zero divisor there or before it. A copy heard
  // while the stage is still to be replayed says the same as the finished run.
  bool HasPair(int i, int member) const;
  // Only for pairs that HasPair reports.
  mpq_class Pivot(int i) const { return At(i, i, i); }
  mpq_class Del(int i, int member) const;
  ExactUpdate Update(int i, int member, int k) const;
  ExactUpdate Constant(int i, int member) const;
  // The same for a caller that goes through a pair's updates in turn.
  ExactPair Pair(int i, int member) const;
  // Variable k's update (k = 0 for the constant) of the pair.
  ExactUpdate Update(const ExactPair& pair, int k) const;
  // The same values in any terms (denominators positive, no common factor
  // taken out), for a caller that needs their size and sign and not their
  // fractions: reducing them is most of an update's cost.
  UnreducedUpdate UpdateUnreduced(const ExactPair& pair, int k) const;

  bool HasAnswer(int row) const { return row >= 1 && row <= answers_count_; }
  const mpq_class& Answer(int row) const { return answers_[static_cast<std::size_t>(row - 1)]; }

  // Entry (c, r) (c = 0 for oya) of the matrix as it stands within pair
  // (i, member) after `updated` of its steps: 0 at its start, k after the
  // update of variable k, N + 1 after the constant.
  mpq_class EntryDuring(int i, int member, int updated, int c, int r) const;
  // The same, only whether it is 0, without forming the value.
  bool EntryDuringIsZero(int i, int member, int updated, int c, int r) const;

  // Whether every stage was replayed, and entry (c, r) after the last one.
  bool StagesDone() const { return HasStageStart(n_ + 1); }
  mpq_class AfterStages(int c, int r) const { return At(n_ + 1, c, r); }
  bool AfterStagesIsZero(int c, int r) const { return StageStart(n_ + 1).IsZero(c, r); }

 private:
  std::size_t Slot(int i) const { return static_cast<std::size_t>(i - 1); }
  const ExactMatrix& StageStart(int i) const { return *stage_starts_[Slot(i)]; }
  bool HasStageStart(int i) const { return i >= 1 && Slot(i) < stage_starts_.size(); }
  // The scale of equation r at the start of stage i, and entry (c, r) there.
  mpq_class Scale(int i, int r) const;
  mpq_class At(int i, int c, int r) const { return Scale(i, r) * StageStart(i).Integer(c, r); }
  // What stage i divided its new members' whole numbers by.
  const mpz_class& Divisor(int i) const;
  // Entry (c, r) of member r once its pair of stage i is done.
  mpq_class AfterPair(int i, int c, int r) const;
  bool Done(int i, int member, int updated, int c, int r) const;
  // Stage i's pairs from its start; false where the replay stops within it.
  bool RunStage(int i, RunControl& control);
  void DivideAnswers();

  int n_ = 0;
  bool ended_ = false;
  ReplayStop stop_;
  // Stage i starts from stage_starts_[i - 1]; the last one follows stage N.
  // Never changed once made, and shared by copies.
  std::vector<std::shared_ptr<const ExactMatrix>> stage_starts_;
  // Stage 1's scales: equation r's is 2^-first_shifts_[r - 1].
  std::vector<mp_bitcnt_t> first_shifts_;
  // pivot_scales_[i - 1]: the scale of pivot equation i throughout stage i.
  std::vector<mpq_class> pivot_scales_;
  // divided_by_pivot_[i - 1]: whether stage i divided by stage i - 1's
  // pivot (fraction-free, see RunStage) rather than by 1.
  std::vector<bool> divided_by_pivot_;
  std::vector<mpq_class> answers_;
  int answers_count_ = 0;
};

}  // namespace exact
