#include "exact/elimination.h"

#include <utility>

#include "exact/fractions.h"

namespace exact {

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
  ExactElimination run = Begin(stored, control);
  while (run.ReplayNext(control)) {
  }
  return run;
}

ExactElimination ExactElimination::Begin(const solver::EquationStore& stored,
                                         RunControl& control) {
  ExactElimination run;
  run.n_ = stored.VarCount > 0 ? stored.VarCount : 0;
  run.ended_ = run.n_ == 0;
  if (run.ended_) return run;
  ExactMatrix first = ExactMatrix::FromStore(stored);
  control.Keep(first.Bytes());
  run.stage_starts_.push_back(std::move(first));
  return run;
}

bool ExactElimination::ReplayNext(RunControl& control) {
  if (ended_) return false;
  const int i = static_cast<int>(stage_starts_.size());
  if (i > n_) {
    DivideAnswers();
    ended_ = true;
    return false;
  }
  if (!RunStage(i, control)) {
    ended_ = true;
    return false;
  }
  control.SetProgress(static_cast<double>(i) / n_);
  return true;
}

// With the pivot equation i held as t_i x U_i and member m as t_m x U_m, the
// new member t_i x U_i - del x t_m x U_m, del = t_i U_i[i] / (t_m U_m[i]),
// is -(t_i g / U_m[i]) x (U_i[i] U_m - U_m[i] U_i) / g for any g != 0.
// g = the previous stage's pivot U[i-1][i-1] is the fraction-free
// elimination's divisor, which divides exactly and keeps the whole numbers
// minors of the stored matrix; after a zero pivot, whose stage copies the
// pivot equation, that no longer holds and g = 1.
bool ExactElimination::RunStage(int i, RunControl& control) {
  const int n = n_;
  const ExactMatrix& start = StageStart(i);
  const mpz_class& pivot = start.Integer(i, i);
  ExactMatrix next(n);
  for (int c = 0; c <= n; ++c) next.Integer(c, i) = start.Integer(c, i);
  next.Scale(i) = start.Scale(i);
  std::size_t bytes = next.RowBytes(i);
  mpz_class product;
  for (int member = 1; member <= n; ++member) {
    if (member == i) continue;
    if (control.Cancelled()) {
      stop_ = {ReplayEnd::kCancelled, i + 1, 0, 0};
      return false;
    }
    if (sgn(pivot) == 0) {
      for (int c = 0; c <= n; ++c) next.Integer(c, member) = start.Integer(c, i);
      next.Scale(member) = start.Scale(i);
    } else {
      const mpz_class& coefficient = start.Integer(i, member);
      if (sgn(coefficient) == 0) {
        stop_ = {ReplayEnd::kZeroDivisor, i, member, 0};
        return false;
      }
      for (int c = 0; c <= n; ++c) {
        mpz_class& entry = next.Integer(c, member);
        entry = pivot * start.Integer(c, member);
        product = coefficient * start.Integer(c, i);
        entry -= product;
        if (divisor_ != 1) mpz_divexact(entry.get_mpz_t(), entry.get_mpz_t(), divisor_.get_mpz_t());
      }
      next.Scale(member) = -start.Scale(i) * mpq_class(divisor_) / mpq_class(coefficient);
    }
    bytes += next.RowBytes(member);
    if (!control.Fits(bytes)) {
      stop_ = {ReplayEnd::kTooLarge, i + 1, 0, 0};
      return false;
    }
  }
  if (sgn(pivot) == 0) {
    divisor_ = 1;
    fraction_free_ = false;
  } else if (fraction_free_) {
    divisor_ = pivot;
  }
  control.Keep(bytes);
  stage_starts_.push_back(std::move(next));
  return true;
}

void ExactElimination::DivideAnswers() {
  const ExactMatrix& last = StageStart(n_ + 1);
  answers_.reserve(static_cast<std::size_t>(n_));
  for (int r = 1; r <= n_; ++r) {
    if (last.IsZero(r, r)) {
      stop_ = {ReplayEnd::kAnswerDivisor, 0, 0, r};
      return;
    }
    // The equation's scale cancels.
    mpq_class answer(last.Integer(0, r), last.Integer(r, r));
    answer.canonicalize();
    answers_.push_back(std::move(answer));
    answers_count_ = r;
  }
}

bool ExactElimination::HasPair(int i, int member) const {
  if (i < 1 || i > n_ || member < 1 || member > n_ || member == i) return false;
  if (!HasStageStart(i)) return false;
  return !(stop_.end == ReplayEnd::kZeroDivisor && stop_.stage == i && member >= stop_.member);
}

mpq_class ExactElimination::Del(int i, int member) const {
  const ExactMatrix& start = StageStart(i);
  if (start.IsZero(i, i)) return 0;
  return start.At(i, i) / start.At(i, member);
}

ExactUpdate ExactElimination::Update(int i, int member, int k) const {
  const ExactMatrix& start = StageStart(i);
  ExactUpdate update{start.At(k, member), Del(i, member) * start.At(k, member), 0};
  update.after = start.At(k, i) - update.product;
  return update;
}

ExactUpdate ExactElimination::Constant(int i, int member) const { return Update(i, member, 0); }

mpq_class ExactElimination::AfterPair(int i, int c, int r) const {
  if (HasStageStart(i + 1)) return StageStart(i + 1).At(c, r);
  return Update(i, r, c).after;
}

bool ExactElimination::Done(int i, int member, int updated, int c, int r) const {
  return r != i && (r < member || (r == member && (c == 0 ? updated == n_ + 1 : c <= updated)));
}

mpq_class ExactElimination::EntryDuring(int i, int member, int updated, int c, int r) const {
  return Done(i, member, updated, c, r) ? AfterPair(i, c, r) : StageStart(i).At(c, r);
}

bool ExactElimination::EntryDuringIsZero(int i, int member, int updated, int c, int r) const {
  if (!Done(i, member, updated, c, r)) return StageStart(i).IsZero(c, r);
  if (HasStageStart(i + 1)) return StageStart(i + 1).IsZero(c, r);
  return sgn(Update(i, r, c).after) == 0;
}

}  // namespace exact
