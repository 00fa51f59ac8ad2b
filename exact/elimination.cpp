#include "exact/elimination.h"

#include <cassert>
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

ExactElimination ExactElimination::Replay(
    const solver::EquationStore& stored, RunControl& control, int last_stage,
    const std::function<void(const ExactElimination&)>& stage_ready) {
  ExactElimination run = Begin(stored, control);
  if (run.n_ == 0) return run;
  if (stage_ready) stage_ready(run);
  for (;;) {
    // The stage replayed next; past the last one, the answers.
    const int next = static_cast<int>(run.stage_starts_.size());
    if (next > last_stage) {
      run.stop_ = {ReplayEnd::kNotAsked, next, 0, 0};
      run.ended_ = true;
      return run;
    }
    if (!run.ReplayNext(control)) break;
    if (stage_ready && next < run.n_) stage_ready(run);
  }
  return run;
}

ExactElimination ExactElimination::Begin(const solver::EquationStore& stored, RunControl& control) {
  ExactElimination run;
  run.n_ = stored.VarCount > 0 ? stored.VarCount : 0;
  run.ended_ = run.n_ == 0;
  if (run.ended_) return run;
  StoredIntegers first = IntegersOf(stored);
  run.first_shifts_ = std::move(first.shifts);
  run.stage_starts_.push_back(std::make_shared<const ExactMatrix>(std::move(first.matrix)));
  run.divided_by_pivot_.push_back(false);
  run.pivot_scales_.push_back(run.Scale(1, 1));
  control.Keep(run.stage_starts_.back()->Bytes() + BytesOf(run.pivot_scales_.back()));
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
    // What the unfinished stage held is gone.
    control.Release();
    ended_ = true;
    return false;
  }
  control.SetProgress(static_cast<double>(i) / n_);
  return true;
}

namespace {

// Exact in the fraction-free elimination; said so where assertions are on.
void DivideExactly(mpz_class& quotient, const mpz_class& dividend, const mpz_class& divisor) {
  assert(mpz_divisible_p(dividend.get_mpz_t(), divisor.get_mpz_t()));
  // Into a number of its own, so that it is allocated at its size, about half the dividend's.
  mpz_divexact(quotient.get_mpz_t(), dividend.get_mpz_t(), divisor.get_mpz_t());
}

}  // namespace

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
  const mpz_class& divisor = Divisor(i);
  ExactMatrix next(n);
  for (int c = 0; c <= n; ++c) next.Integer(c, i) = start.Integer(c, i);
  std::size_t bytes = next.RowBytes(i);
  mpz_class combination;
  mpz_class product;
  for (int member = 1; member <= n; ++member) {
    if (member == i) continue;
    if (control.Cancelled()) {
      stop_ = {ReplayEnd::kCancelled, i + 1, 0, 0};
      return false;
    }
    if (sgn(pivot) == 0) {
      for (int c = 0; c <= n; ++c) next.Integer(c, member) = start.Integer(c, i);
    } else {
      const mpz_class& coefficient = start.Integer(i, member);
      if (sgn(coefficient) == 0) {
        stop_ = {ReplayEnd::kZeroDivisor, i, member, 0};
        return false;
      }
      for (int c = 0; c <= n; ++c) {
        combination = pivot * start.Integer(c, member);
        product = coefficient * start.Integer(c, i);
        combination -= product;
        if (divisor == 1) {
          next.Integer(c, member) = combination;
        } else {
          DivideExactly(next.Integer(c, member), combination, divisor);
        }
      }
    }
    bytes += next.RowBytes(member);
    if (!control.Fits(bytes)) {
      stop_ = {ReplayEnd::kTooLarge, i + 1, 0, 0};
      return false;
    }
  }
  // The next stage divides by this pivot while no stage has had a zero one.
  divided_by_pivot_.push_back(sgn(pivot) != 0 && (i == 1 || divided_by_pivot_.back()));
  stage_starts_.push_back(std::make_shared<const ExactMatrix>(std::move(next)));
  if (i < n) {
    pivot_scales_.push_back(Scale(i + 1, i + 1));
    bytes += BytesOf(pivot_scales_.back());
  }
  control.Keep(bytes);
  return true;
}

const mpz_class& ExactElimination::Divisor(int i) const {
  static const mpz_class kOne = 1;
  return divided_by_pivot_[Slot(i)] ? StageStart(i - 1).Integer(i - 1, i - 1) : kOne;
}

// Stage i + 1's scale of member m is -P_i x g_i / U_i[m][i]: P_i the pivot
// equation's scale, g_i the stage's divisor, U_i[m][i] the member's whole
// number that del divides by (RunStage). The pivot equation keeps its scale,
// and after a zero pivot every member is a copy of it.
mpq_class ExactElimination::Scale(int i, int r) const {
  if (i == 1) {
    mpq_class scale = 1;
    mpq_div_2exp(scale.get_mpq_t(), scale.get_mpq_t(), first_shifts_[Slot(r)]);
    return scale;
  }
  const int stage = i - 1;
  const mpq_class& pivot_scale = pivot_scales_[Slot(stage)];
  const ExactMatrix& start = StageStart(stage);
  if (r == stage || start.IsZero(stage, stage)) return pivot_scale;
  mpq_class factor(Divisor(stage), start.Integer(stage, r));
  factor.canonicalize();
  return -pivot_scale * factor;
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

// RunStage stops at the first member over an exact 0 under a non-zero
// pivot: that member and those after it have no del. Read from the stage's
// start, not from the stop, which a copy heard before the stage was
// replayed does not have yet.
bool ExactElimination::HasPair(int i, int member) const {
  if (i < 1 || i > n_ || member < 1 || member > n_ || member == i) return false;
  if (!HasStageStart(i)) return false;
  const ExactMatrix& start = StageStart(i);
  if (start.IsZero(i, i)) return true;
  for (int m = 1; m <= member; ++m) {
    if (m != i && start.IsZero(i, m)) return false;
  }
  return true;
}

mpq_class ExactElimination::Del(int i, int member) const { return Pair(i, member).del; }

ExactPair ExactElimination::Pair(int i, int member) const {
  const ExactMatrix& start = StageStart(i);
  ExactPair pair{i, member, 0, pivot_scales_[Slot(i)], Scale(i, member)};
  if (!start.IsZero(i, i)) {
    pair.del = pair.pivot_scale * start.Integer(i, i) /
               mpq_class(pair.member_scale * start.Integer(i, pair.member));
  }
  return pair;
}

ExactUpdate ExactElimination::Update(const ExactPair& pair, int k) const {
  const ExactMatrix& start = StageStart(pair.i);
  ExactUpdate update{pair.member_scale * start.Integer(k, pair.member), 0, 0};
  update.product = pair.del * update.before;
  update.after = pair.pivot_scale * start.Integer(k, pair.i) - update.product;
  return update;
}

// before = m_n U_m / m_d, product = d_n m_n U_m / (d_d m_d), after =
// p_n U_i / p_d - product over the common p_d d_d m_d: the pair's scales and
// del are in lowest terms with positive denominators, so these are too.
UnreducedUpdate ExactElimination::UpdateUnreduced(const ExactPair& pair, int k) const {
  const ExactMatrix& start = StageStart(pair.i);
  const mpz_class& member_n = pair.member_scale.get_num();
  const mpz_class& member_d = pair.member_scale.get_den();
  const mpz_class& del_n = pair.del.get_num();
  const mpz_class& del_d = pair.del.get_den();
  const mpz_class& pivot_n = pair.pivot_scale.get_num();
  const mpz_class& pivot_d = pair.pivot_scale.get_den();
  UnreducedUpdate update;
  update.before.numerator = member_n * start.Integer(k, pair.member);
  update.before.denominator = member_d;
  update.product.numerator = del_n * update.before.numerator;
  update.product.denominator = del_d * member_d;
  update.after.numerator = pivot_n * start.Integer(k, pair.i) * update.product.denominator -
                           pivot_d * update.product.numerator;
  update.after.denominator = pivot_d * update.product.denominator;
  return update;
}

ExactUpdate ExactElimination::Update(int i, int member, int k) const {
  return Update(Pair(i, member), k);
}

ExactUpdate ExactElimination::Constant(int i, int member) const { return Update(i, member, 0); }

mpq_class ExactElimination::AfterPair(int i, int c, int r) const {
  if (HasStageStart(i + 1)) return At(i + 1, c, r);
  return Update(i, r, c).after;
}

bool ExactElimination::Done(int i, int member, int updated, int c, int r) const {
  return r != i && (r < member || (r == member && (c == 0 ? updated == n_ + 1 : c <= updated)));
}

mpq_class ExactElimination::EntryDuring(int i, int member, int updated, int c, int r) const {
  return Done(i, member, updated, c, r) ? AfterPair(i, c, r) : At(i, c, r);
}

bool ExactElimination::EntryDuringIsZero(int i, int member, int updated, int c, int r) const {
  if (!Done(i, member, updated, c, r)) return StageStart(i).IsZero(c, r);
  if (HasStageStart(i + 1)) return StageStart(i + 1).IsZero(c, r);
  return sgn(Update(i, r, c).after) == 0;
}

}  // namespace exact
