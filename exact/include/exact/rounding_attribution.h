#pragma once

// Where an answer's digits went: every value the calculation stores is the
// exact result of its operation on the stored operands plus a local
// rounding error; to first order an answer's error is the sum, over every
// stored value, of that local error times the answer's sensitivity to the
// value. The sensitivities come from one reverse (adjoint) pass through the
// elimination, stage by stage from each stage's start, in double arithmetic
// at the 64-bit calculation's own values; the local errors from error-free
// transformations of the stored doubles (exact to about 2^-100 of the
// result where nothing underflows).
//
// The sum is checked against the true error (the 64-bit answer against the
// same method carried out exactly, elimination.h): where they disagree, the
// error is beyond first order (typically a divisor that rounding made tiny,
// so that a linear picture of its effect is wrong) and no step is to blame
// in the linear sense.

#include <cstdint>
#include <optional>
#include <vector>

#include "exact/elimination.h"
#include "exact/run_control.h"
#include "solver/equations.h"
#include "solver/steps.h"

namespace exact {

// One stored value's rounding and what it did to one answer.
struct RoundingCost {
  // A pair (del), an update, a constant or an answer.
  solver::StepPlace place;
  // Stored value - exact result of its operation on the stored operands.
  double local_error = 0;
  // local_error x the answer's sensitivity to the value.
  double effect = 0;
};

struct AnswerAttribution {
  // The 64-bit answer and, where the exact replay has one, its error.
  double held = 0;
  std::optional<double> true_error;
  // The sum of every rounding's first-order effect.
  double first_order = 0;
  // The sum disagrees with the true error by more than a tenth of it.
  bool beyond_first_order = false;
  // The roundings that moved this answer most, largest |effect| first.
  std::vector<RoundingCost> costliest;
  // The summed effect of each stage's roundings: [i - 1] for stage i, [N]
  // for the division of the answers.
  std::vector<double> stage_effects;
  // The answer is oya[r] / keisuu[r][r] after the last stage: both as held
  // and, where the exact replay got there and the answer lost half its
  // digits or more (or is beyond first order), their exact values (nearest
  // doubles). A dividend far from its exact value whose own step rounded
  // little shows cancellation laying bare the roundings before it.
  double dividend = 0;
  double divisor = 0;
  std::optional<double> exact_dividend;
  std::optional<double> exact_divisor;
};

// A value the calculation divides by or with, far from its exact value:
// stage i's pivot (place kPair with i, member 0), the numerator of every
// del of the stage, or answer row's divisor (place kAnswer).
struct ChangedDivisor {
  solver::StepPlace place;
  double held = 0;
  double exact = 0;
  // |held - exact| / |exact|.
  double relative_error = 0;
};

enum class AttributionEnd {
  kComplete,
  kCalculationFailed,  // the 64-bit calculation itself ended in a failure
  kCancelled,
  kTooLarge,  // its working values would pass the memory bound
};

class RoundingAttribution {
 public:
  static constexpr int kCostliestKept = 5;

  AttributionEnd end = AttributionEnd::kComplete;
  int n = 0;
  // This method's 64-bit answers (as many as it divided out).
  std::vector<double> answers;
  // The largest |coefficient| the 64-bit calculation met, the stored ones included.
  double largest_met = 0;
  // Per answer, when complete.
  std::vector<AnswerAttribution> per_answer;
  // Where an answer is beyond first order: of the stages' pivots and the
  // answers' divisors, the one farthest from its exact value.
  std::optional<ChangedDivisor> changed_divisor;
  // The most its working values held at once (counted against the bound).
  std::size_t working_bytes = 0;

  // The largest |effect| / |answer| over the answers of the rounding of the
  // value that stage `stage` (N + 1: the answers) stored in equation
  // `member`'s column `column` (0 the constant, 1..N the coefficients, N + 1
  // the pair's del); 0 for the pivot equation, which the stage does not change.
  float EnteredAt(int stage, int member, int column) const {
    return entered_[EnteredIndex(stage, member, column)];
  }

  // For AttributeRoundings.
  void ResizeEntered() { entered_.assign(EnteredIndex(n + 1, n, n + 1) + 1, 0.0f); }
  float& Entered(int stage, int member, int column) {
    return entered_[EnteredIndex(stage, member, column)];
  }
  std::size_t Bytes() const { return entered_.capacity() * sizeof(float); }

 private:
  std::size_t EnteredIndex(int stage, int member, int column) const {
    const auto width = static_cast<std::size_t>(n + 2);
    return (static_cast<std::size_t>(stage - 1) * static_cast<std::size_t>(n) +
            static_cast<std::size_t>(member - 1)) *
               width +
           static_cast<std::size_t>(column);
  }
  std::vector<float> entered_;
};

// Runs the 64-bit calculation again from `stored` and attributes each
// answer's error; `steps` (the exact replay, complete or not) gives the
// true errors where it reached the answers.
RoundingAttribution AttributeRoundings(const solver::EquationStore& stored,
                                       const ExactElimination& steps, RunControl& control);

// The digits an error of `effect` costs an answer of 15 digits, from 0 to
// 15: 15 less the correct digits (answer_checks.h) of that relative error.
int DigitsLost(double effect, double answer);

// Whether a first-order sum accounts for a true error: within a tenth of it,
// or both below a sixteenth of the answer's last place.
bool FirstOrderAgrees(double first_order, double true_error, double answer);

}  // namespace exact
