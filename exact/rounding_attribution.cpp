/*
 * Splits the error of each computed answer, to first order, into the effects of the single
 * roundings behind it. AttributeRoundings replays the 64-bit calculation into a ForwardRun, which
 * records the values every stage began with. A ReversePass then starts from the divisions that
 * give the answers and goes back through the stages, last to first, carrying each answer's
 * sensitivities and multiplying them by the local errors. That order is essential, since each
 * stage reads the sensitivities the stage after it left. Where the exact elimination is complete,
 * the sums are at last compared with the true errors.
 */
#include "exact/rounding_attribution.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "exact/error_measures.h"
#include "exact/fractions.h"
#include "runtime/failures.h"

namespace exact {

namespace {

// Widens before multiplying, so that the products of dimensions below are formed in size_t and not
// in int.
std::size_t Size(int value) { return static_cast<std::size_t>(value); }

// An answer whose error passes this share of itself has lost half its digits.
constexpr double kLossToExplain = 1e-8;

// The 64-bit calculation's values as each stage began, and its dels: what
// the reverse pass needs, since within a stage every member is formed once
// from its stage's start values.
class ForwardRun final : public solver::StepSink {
 public:
  // Room for stages 1..N + 1, the last being the values the answers are divided from. At N = 99
  // the starts take 100 x 99 x 100 doubles, about 7.9 MB.
  explicit ForwardRun(int n)
      : n_(n), starts_(Size(n + 1) * Size(n) * Size(n + 1)), dels_(Size(n) * Size(n)) {}

  void StageBegins(int i, const solver::EquationStore& store) override {
    double* start = &starts_[Size(i - 1) * Size(n_) * Size(n_ + 1)];
    for (int r = 1; r <= n_; ++r) {
      for (int c = 0; c <= n_; ++c) {
        start[Size(r - 1) * Size(n_ + 1) + Size(c)] = c == 0 ? store.oya[r] : store.keisuu[c][r];
      }
    }
  }
  // The del is kept as stored, already rounded, so the updates' errors are measured against the
  // del they really used.
  void PairBegins(const solver::PairStep& step) override { Del(step.i, step.member) = step.del; }
  void CoefficientUpdated(const solver::UpdateStep& step) override {
    largest_met = std::fmax(largest_met, std::fabs(step.after));
  }
  // Later code reads answer j at [j - 1], so this relies on the replay dividing the answers in the
  // order 1..N.
  void AnswerDivided(const solver::AnswerStep& step) override { answers.push_back(step.value); }

  // Entry (c, r) at the start of stage i (N + 1: before the answers).
  double At(int i, int c, int r) const {
    // Same layout as in StageBegins: stage, then equation, then column. With N = 3, At(2, 0, 1) is
    // ((1 x 3) + 0) x 4 + 0 = 12, where stage 2's block starts.
    return starts_[(Size(i - 1) * Size(n_) + Size(r - 1)) * Size(n_ + 1) + Size(c)];
  }
  double& Del(int i, int member) { return dels_[Size(i - 1) * Size(n_) + Size(member - 1)]; }
  double Del(int i, int member) const { return dels_[Size(i - 1) * Size(n_) + Size(member - 1)]; }
  std::size_t Bytes() const {
    return (starts_.capacity() + dels_.capacity()) * sizeof(double) +
           answers.capacity() * sizeof(double);
  }

  double largest_met = 0;
  std::vector<double> answers;

 private:
  int n_;
  std::vector<double> starts_;
  std::vector<double> dels_;
};

// stored - (a - d x b), the local error of an update: the product's and
// the difference's roundings, with the double's, made exact by error-free
// transformations (TwoProduct by fma, TwoSum).
double UpdateError(double stored, double a, double d, double b) {
  // p + q is exactly d x b and s + t exactly a - p, short of overflow and underflow. With a = 1, d
  // = b = 2^-30 and stored = 1: p = 2^-60, q = 0, s = 1, t = -2^-60, and the error comes out as
  // 2^-60. The grouping must stay: reordered as ordinary algebra, t would cancel to 0.
  const double p = d * b;
  const double q = std::fma(d, b, -p);
  const double s = a - p;
  const double p_part = a - s;
  const double t = (a - (s + p_part)) + (p_part - p);
  // a - d x b = s + t - q exactly.
  return ((stored - s) - t) + q;
}

// stored - dividend / divisor: the remainder dividend - stored x divisor is
// a double, and fma forms it exactly.
double QuotientError(double stored, double dividend, double divisor) {
  // For 1 / 3 the stored double is a little low: the remainder 1 - 3 x stored is 2^-54, so the
  // error is -2^-54 / 3, about -1.9e-17.
  return -std::fma(-stored, divisor, dividend) / divisor;
}

// The costliest roundings of one answer, kept sorted by |effect|.
void Consider(std::vector<RoundingCost>& costliest, const RoundingCost& cost) {
  const double size = std::fabs(cost.effect);
  // Written so that a NaN is turned away along with 0; a NaN let in would break the sorting.
  if (!(size > 0)) return;
  if (costliest.size() == Size(RoundingAttribution::kCostliestKept) &&
      !(size > std::fabs(costliest.back().effect))) {
    return;
  }
  // The new cost goes before the first strictly smaller one, so equal effects stay in order of
  // arrival, and in a full list a newcomer equal to the last is dropped.
  auto place = std::find_if(costliest.begin(), costliest.end(), [&](const RoundingCost& kept) {
    return size > std::fabs(kept.effect);
  });
  costliest.insert(place, cost);
  if (costliest.size() > Size(RoundingAttribution::kCostliestKept)) costliest.pop_back();
}

class ReversePass {
 public:
  // Takes n from the result, whose answers, per_answer and Entered table must already have their
  // sizes. The forward run, result and scales are held by reference and must outlive the pass.
  ReversePass(const ForwardRun& forward, RoundingAttribution& result,
              const std::vector<double>& scales)
      : n_(result.n),
        forward_(forward),
        result_(result),
        scales_(scales),
        adjoints_(Size(n_) * Size(n_) * Size(n_ + 1)),
        errors_(Size(n_) * Size(n_ + 2)) {}

  std::size_t Bytes() const { return (adjoints_.capacity() + errors_.capacity()) * sizeof(double); }

  // The answers x_r = oya[r] / keisuu[r][r]: each answer's sensitivities to
  // the values before them, and the divisions' own roundings.
  void Answers() {
    // The divisions count as stage N + 1, after the N elimination stages.
    const int stage = n_ + 1;
    for (int j = 1; j <= n_; ++j) {
      const double o = forward_.At(stage, 0, j);
      const double d = forward_.At(stage, j, j);
      const double x = result_.answers[Size(j - 1)];
      result_.per_answer[Size(j - 1)].dividend = o;
      result_.per_answer[Size(j - 1)].divisor = d;
      const double error = QuotientError(x, o, d);
      // A division's rounding goes straight into its answer, with sensitivity 1, so the effect
      // equals the local error.
      Record(j,
             {.place = {.kind = solver::StepKind::kAnswer, .row = j},
              .local_error = error,
              .effect = error},
             stage, j, 0);
      // The derivatives of x = o / d. With o = 6 and d = 2, x = 3: 1 / d = 0.5 for the dividend
      // and -x / d = -1.5 for the divisor. Answer j's other entries stay 0 until the stages spread
      // these.
      Adjoint(j, j, 0) = 1 / d;
      Adjoint(j, j, j) = -x / d;
    }
  }

  // The local errors do not depend on the answer, so they are formed once per stage and shared by
  // all N backward steps. The error table is overwritten by the next stage.
  void Stage(int i) {
    const double pivot = forward_.At(i, i, i);
    for (int m = 1; m <= n_; ++m) {
      if (m == i) continue;
      const double d = forward_.Del(i, m);
      for (int c = 0; c <= n_; ++c) {
        // An update stores pivot row - del x member row, so the pivot equation's entry is the
        // minuend. The stored result is read from the start of stage i + 1.
        Error(m, c) =
            UpdateError(forward_.At(i + 1, c, m), forward_.At(i, c, i), d, forward_.At(i, c, m));
      }
      // The extra column N + 1 holds the rounding of the del itself.
      Error(m, n_ + 1) = pivot == 0 ? 0.0 : QuotientError(d, pivot, forward_.At(i, i, m));
    }
    for (int j = 1; j <= n_; ++j) StageForAnswer(i, j, pivot);
  }

 private:
  double& Adjoint(int answer, int r, int c) {
    return adjoints_[(Size(answer - 1) * Size(n_) + Size(r - 1)) * Size(n_ + 1) + Size(c)];
  }
  double& Error(int m, int c) { return errors_[Size(m - 1) * Size(n_ + 2) + Size(c)]; }

  void Record(int j, const RoundingCost& cost, int stage, int member, int column) {
    AnswerAttribution& answer = result_.per_answer[Size(j - 1)];
    answer.first_order += cost.effect;
    answer.stage_effects[Size(stage - 1)] += cost.effect;
    Consider(answer.costliest, cost);
    // The share is relative to the answer, and Entered keeps the largest over all answers, so an
    // operation that matters to only one of them still shows.
    const auto share = static_cast<float>(std::fabs(cost.effect) / scales_[Size(j - 1)]);
    float& entered = result_.Entered(stage, member, column);
    if (share > entered) entered = share;
  }

  // Stage i backwards for answer j: from the sensitivities to the values
  // the stage left to those it started from.
  void StageForAnswer(int i, int j, double pivot) {
    // The pivot row serves every member and is not changed by the stage, so its sensitivities add
    // up over the members, while a member's row is replaced by its new values and has its
    // sensitivities overwritten.
    double* pivot_row = &Adjoint(j, i, 0);
    for (int m = 1; m <= n_; ++m) {
      if (m == i) continue;
      const double d = forward_.Del(i, m);
      double* row = &Adjoint(j, m, 0);
      double del_adjoint = 0;
      for (int c = 0; c <= n_; ++c) {
        const double after = row[c];
        // The answer does not depend on this value, so neither its rounding nor its inputs can
        // matter through it.
        if (after == 0) continue;
        const double error = Error(m, c);
        if (error != 0) {
          const solver::StepPlace place =
              c == 0 ? solver::StepPlace{.kind = solver::StepKind::kConstant, .i = i, .member = m}
                     : solver::StepPlace{
                           .kind = solver::StepKind::kUpdate, .i = i, .member = m, .k = c};
          Record(j, {.place = place, .local_error = error, .effect = error * after}, i, m, c);
        }
        // For new = p - d x b the derivatives are 1 for p, -d for b and -b for d. The last is
        // summed over the columns, since one del serves the whole row.
        pivot_row[c] += after;
        row[c] = -d * after;
        del_adjoint -= forward_.At(i, c, m) * after;
      }
      if (pivot == 0 || del_adjoint == 0) continue;
      const double error = Error(m, n_ + 1);
      if (error != 0) {
        Record(j,
               {.place = {.kind = solver::StepKind::kPair, .i = i, .member = m},
                .local_error = error,
                .effect = error * del_adjoint},
               i, m, n_ + 1);
      }
      // del = pivot / keisuu[i][m]
      const double divisor = forward_.At(i, i, m);
      // With pivot 6 and divisor 4, del = 1.5 and its derivatives are 1 / 4 and -1.5 / 4 = -0.375.
      // This must follow the column loop, which would otherwise overwrite row[i] and miss columns
      // of del_adjoint.
      pivot_row[i] += del_adjoint / divisor;
      row[i] -= del_adjoint * d / divisor;
    }
  }

  int n_;
  const ForwardRun& forward_;
  RoundingAttribution& result_;
  const std::vector<double>& scales_;
  std::vector<double> adjoints_;
  std::vector<double> errors_;
};

// The pivot or answer divisor that rounding moved farthest, relatively:
// where a linear picture fails, that is usually the reason.
std::optional<ChangedDivisor> FarthestDivisor(const RoundingAttribution& result,
                                              const ForwardRun& forward,
                                              const ExactElimination& steps) {
  std::optional<ChangedDivisor> farthest;
  const auto consider = [&](const solver::StepPlace& place, double held, const mpq_class& exact) {
    const std::optional<double> relative = RelativeError(FromDouble(held), exact);
    // A divisor without a relative error is passed over; on a tie the earlier one stays, pivots
    // coming before answer divisors.
    if (!relative || (farthest && !(*relative > farthest->relative_error))) return;
    farthest = ChangedDivisor{
        .place = place, .held = held, .exact = ToDouble(exact), .relative_error = *relative};
  };
  for (int i = 1; i <= result.n; ++i) {
    consider({.kind = solver::StepKind::kPair, .i = i}, forward.At(i, i, i), steps.Pivot(i));
  }
  for (int j = 1; j <= result.n; ++j) {
    consider({.kind = solver::StepKind::kAnswer, .row = j}, result.per_answer[Size(j - 1)].divisor,
             steps.AfterStages(j, j));
  }
  return farthest;
}

void CompareWithTrueErrors(RoundingAttribution& result, const ForwardRun& forward,
                           const ExactElimination& steps) {
  // Without the complete exact elimination true_error stays empty and only the first-order figures
  // stand.
  if (!steps.Complete()) return;
  bool beyond = false;
  for (int j = 1; j <= result.n; ++j) {
    AnswerAttribution& answer = result.per_answer[Size(j - 1)];
    answer.true_error = ToDouble(FromDouble(answer.held) - steps.Answer(j));
    answer.beyond_first_order =
        !FirstOrderAgrees(answer.first_order, *answer.true_error, answer.held);
    // Forming them costs a few milliseconds each at N = 99, so only where
    // there is a loss to explain.
    if (answer.beyond_first_order ||
        !(std::fabs(*answer.true_error) <= kLossToExplain * std::fabs(answer.held))) {
      answer.exact_dividend = ToDouble(steps.AfterStages(0, j));
      answer.exact_divisor = ToDouble(steps.AfterStages(j, j));
    }
    beyond = beyond || answer.beyond_first_order;
  }
  if (beyond) result.changed_divisor = FarthestDivisor(result, forward, steps);
}

// A fresh result, so that a run stopped midway hands out no partly summed effects; the answers and
// largest_met go too.
RoundingAttribution Ended(AttributionEnd end, int n) {
  RoundingAttribution result;
  result.end = end;
  result.n = n;
  return result;
}

}  // namespace

int DigitsLost(double effect, double answer) {
  if (effect == 0) return 0;
  const double relative = std::fabs(effect / answer);
  // An error as large as the answer leaves no digit; an answer of 0 gives an infinite or NaN ratio
  // and lands here as well.
  if (!(relative < 1)) return 15;
  // An effect of 3e-8 on an answer of 1 gives -log10 = 7.52, so 7 digits are correct and 8 of the
  // 15 are lost.
  const double correct = std::floor(-std::log10(relative));
  return correct >= 15 ? 0 : 15 - static_cast<int>(correct);
}

bool FirstOrderAgrees(double first_order, double true_error, double answer) {
  const double gap = std::fabs(first_order - true_error);
  if (!std::isfinite(gap)) return false;
  // The spacing of doubles just below the answer in magnitude: 2^-53 for an answer of 1. For 0,
  // denorm_min / 16 rounds to 0, which leaves the 10 percent test to decide.
  const double last_place = answer == 0 ? std::numeric_limits<double>::denorm_min()
                                        : std::fabs(std::nextafter(answer, 0.0) - answer);
  // A true error of 1e-10 against a first-order sum of 1.05e-10 agrees, the gap of 5e-12 being
  // within 1e-11. The second test accepts errors too far below the last place to matter.
  return gap <= 0.1 * std::fabs(true_error) ||
         (gap <= last_place / 16 && std::fabs(true_error) <= last_place / 16);
}

RoundingAttribution AttributeRoundings(const solver::EquationStore& stored,
                                       const ExactElimination& steps, RunControl& control) {
  RoundingAttribution result;
  const int n = result.n = stored.VarCount;
  if (n <= 0) return result;
  ForwardRun forward(n);
  if (!control.Fits(forward.Bytes())) {
    result.end = AttributionEnd::kTooLarge;
    return result;
  }
  // The replay works in this copy; the stored coefficients are needed unchanged below.
  solver::EquationStore store = stored;
  try {
    for (int i = 1; i <= n + 1; ++i) {
      if (control.Cancelled()) {
        result.end = AttributionEnd::kCancelled;
        return result;
      }
      solver::ReplayStage(store, i, forward);
    }
  } catch (const runtime::Failure&) {
    // No return yet: the answers reached and the largest coefficient met are still reported for a
    // failed calculation.
    result.end = AttributionEnd::kCalculationFailed;
  }
  result.answers = forward.answers;
  result.largest_met = forward.largest_met;
  for (int c = 1; c <= n; ++c) {
    for (int r = 1; r <= n; ++r) {
      result.largest_met = std::fmax(result.largest_met, std::fabs(stored.keisuu[c][r]));
    }
  }
  if (result.end != AttributionEnd::kComplete) return result;

  // An answer's share of the error is measured against the answer itself,
  // or against the largest where it is 0.
  double largest_answer = 0;
  for (const double x : result.answers) largest_answer = std::fmax(largest_answer, std::fabs(x));
  std::vector<double> scales;
  for (const double x : result.answers) {
    // Never 0, because Record divides by it; when every answer is 0 the share is the absolute
    // effect.
    scales.push_back(x != 0 ? std::fabs(x) : largest_answer != 0 ? largest_answer : 1.0);
  }
  result.per_answer.resize(Size(n));
  for (int j = 1; j <= n; ++j) {
    AnswerAttribution& answer = result.per_answer[Size(j - 1)];
    answer.held = result.answers[Size(j - 1)];
    answer.stage_effects.assign(Size(n + 1), 0.0);
  }
  // Must come before the reverse pass, which writes through Entered.
  result.ResizeEntered();
  ReversePass reverse(forward, result, scales);
  result.working_bytes = forward.Bytes() + reverse.Bytes() + result.Bytes();
  if (!control.Fits(result.working_bytes)) {
    control.Release();
    return Ended(AttributionEnd::kTooLarge, n);
  }
  reverse.Answers();
  for (int i = n; i >= 1; --i) {
    if (control.Cancelled()) {
      control.Release();
      return Ended(AttributionEnd::kCancelled, n);
    }
    reverse.Stage(i);
  }
  control.Release();
  CompareWithTrueErrors(result, forward, steps);
  return result;
}

}  // namespace exact
