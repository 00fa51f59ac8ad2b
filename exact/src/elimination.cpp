/*
 * Replays the elimination in exact fractions and answers what any entry was at a given step.
 * Replay keeps the matrix at the start of each stage, and the last of these gives the answers by
 * division. Single steps are not stored: the query methods compute them again from the stage's
 * start. Where a run ends early, stop_ says why and the stages finished so far stay readable.
 */
#include "exact/elimination.h"

#include <utility>

#include "exact/fractions.h"

namespace exact {

// Whether the exact run stopped at the very division the place names. The other kinds of step do
// not divide, so they give false.
bool FailsThereToo(const ReplayStop& stop, const solver::StepPlace& place) {
  switch (place.kind) {
    case solver::StepKind::kPair:
      return stop.end == ReplayEnd::kZeroDivisor && stop.stage == place.i &&
             stop.member == place.member;
    case solver::StepKind::kAnswer:
      return stop.end == ReplayEnd::kAnswerDivisor && stop.row == place.row;
    default:
      return false;
  }
}

ExactElimination ExactElimination::Replay(const solver::EquationStore& stored,
                                          RunControl& control) {
  ExactElimination run;
  run.n_ = stored.VarCount > 0 ? stored.VarCount : 0;
  if (run.n_ == 0) return run;
  ExactMatrix first = ExactMatrix::FromStore(stored);
  control.Keep(first.Bytes());
  run.stage_starts_.push_back(std::move(first));
  for (int i = 1; i <= run.n_; ++i) {
    if (!run.RunStage(i, control)) return run;
    control.SetProgress(static_cast<double>(i) / run.n_);
  }
  run.DivideAnswers();
  return run;
}

bool ExactElimination::RunStage(int i, RunControl& control) {
  const int n = n_;
  const ExactMatrix& start = StageStart(i);
  const mpq_class& pivot = start.At(i, i);
  ExactMatrix next(n);
  std::size_t bytes = 0;
  for (int c = 0; c <= n; ++c) {
    // Row i passes through its own stage unchanged.
    next.At(c, i) = start.At(c, i);
    bytes += BytesOf(next.At(c, i));
  }
  for (int member = 1; member <= n; ++member) {
    if (member == i) continue;
    if (control.Cancelled()) {
      stop_ = {ReplayEnd::kCancelled, i + 1, 0, 0};
      return false;
    }
    // A zero pivot sets del to 0 without dividing, so only a non-zero pivot makes a zero
    // coefficient here a stop.
    if (sgn(pivot) != 0 && sgn(start.At(i, member)) == 0) {
      stop_ = {ReplayEnd::kZeroDivisor, i, member, 0};
      return false;
    }
    const mpq_class del = sgn(pivot) == 0 ? mpq_class(0) : mpq_class(pivot / start.At(i, member));
    for (int c = 0; c <= n; ++c) {
      // Row i less del times the member's row, which clears column i: with pivot 2 and coefficient
      // 4, del is 1/2 and 2 - 1/2 * 4 = 0.
      next.At(c, member) = start.At(c, i) - del * start.At(c, member);
      bytes += BytesOf(next.At(c, member));
    }
    // Asked after each member, so that a stage that outgrows the limit ends before it is complete;
    // next is then dropped.
    if (!control.Fits(bytes)) {
      stop_ = {ReplayEnd::kTooLarge, i + 1, 0, 0};
      return false;
    }
  }
  control.Keep(bytes);
  stage_starts_.push_back(std::move(next));
  return true;
}

// Each stage clears its column outside row i and later stages keep it clear, so a row is left with
// its diagonal and its constant term. A zero diagonal in row r ends the division with answers 1 to
// r - 1 kept.
void ExactElimination::DivideAnswers() {
  const ExactMatrix& last = StageStart(n_ + 1);
  answers_.reserve(static_cast<std::size_t>(n_));
  for (int r = 1; r <= n_; ++r) {
    if (sgn(last.At(r, r)) == 0) {
      stop_ = {ReplayEnd::kAnswerDivisor, 0, 0, r};
      return;
    }
    answers_.push_back(last.At(0, r) / last.At(r, r));
    answers_count_ = r;
  }
}

bool ExactElimination::HasPair(int i, int member) const {
  if (i < 1 || i > n_ || member < 1 || member > n_ || member == i) return false;
  if (!HasStageStart(i)) return false;
  // Members are taken in ascending order: a zero divisor at member 3 leaves the pairs of the
  // members before it formed, but not 3 or later ones.
  return !(stop_.end == ReplayEnd::kZeroDivisor && stop_.stage == i && member >= stop_.member);
}

// Needs a non-zero coefficient of variable i in the member's row unless the pivot is zero.
mpq_class ExactElimination::Del(int i, int member) const {
  const ExactMatrix& start = StageStart(i);
  if (sgn(start.At(i, i)) == 0) return 0;
  return start.At(i, i) / start.At(i, member);
}

ExactUpdate ExactElimination::Update(int i, int member, int k) const {
  const ExactMatrix& start = StageStart(i);
  ExactUpdate update{start.At(k, member), Del(i, member) * start.At(k, member), 0};
  update.after = start.At(k, i) - update.product;
  return update;
}

ExactUpdate ExactElimination::Constant(int i, int member) const { return Update(i, member, 0); }

// Without the next stage's start the entry is worked out again from this one. Row i has no pair,
// so r must differ from i there.
mpq_class ExactElimination::AfterPair(int i, int c, int r) const {
  if (HasStageStart(i + 1)) return StageStart(i + 1).At(c, r);
  return Update(i, r, c).after;
}

// Coefficients are replaced in the order 1 to n and the constant term last, at n + 1. With n = 3
// and updated = 2, columns 1 and 2 of the member's row are new, while column 3 and the constant
// are still old.
mpq_class ExactElimination::EntryDuring(int i, int member, int updated, int c, int r) const {
  const bool done =
      r != i && (r < member || (r == member && (c == 0 ? updated == n_ + 1 : c <= updated)));
  return done ? AfterPair(i, c, r) : StageStart(i).At(c, r);
}

}  // namespace exact
