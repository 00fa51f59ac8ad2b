#include "exact/answer_diagnosis.h"

#include "exact/comparison.h"

namespace exact {

namespace {

constexpr double kUnitRoundoff = 0x1p-53;

std::optional<AnswerChecks> Checks(const solver::EquationStore& stored,
                                   const std::vector<double>& answers,
                                   const ExactSolution& solution) {
  if (solution.end != SolutionEnd::kComplete) return std::nullopt;
  if (answers.size() != static_cast<std::size_t>(stored.VarCount)) return std::nullopt;
  return CheckAnswers(stored, answers, solution.solution);
}

}  // namespace

AnswerDiagnosis DiagnoseAnswers(const solver::EquationStore& stored, const ExactElimination& steps,
                                RunControl& control) {
  AnswerDiagnosis diagnosis;
  diagnosis.textbook = SolveWithExchanges(stored, control);
  diagnosis.method = AttributeRoundings(stored, steps, control);
  if (diagnosis.method.end != AttributionEnd::kCancelled &&
      diagnosis.method.end != AttributionEnd::kTooLarge) {
    diagnosis.method_growth = GrowthFactor(diagnosis.method.largest_met, stored);
  }
  return diagnosis;
}

void CheckAgainstSolution(AnswerDiagnosis& diagnosis, const solver::EquationStore& stored,
                          const ExactSolution& solution) {
  diagnosis.method_checks = Checks(stored, diagnosis.method.answers, solution);
  if (diagnosis.textbook.end == TextbookEnd::kComplete) {
    diagnosis.textbook_checks = Checks(stored, diagnosis.textbook.answers, solution);
  }
}

DigitsLostBy WhoLostTheDigits(int fewest_correct_digits, double backward_error, double condition,
                              int n) {
  // One unit off in the 15th digit is the rounding of the answer itself.
  if (fewest_correct_digits >= 14) return DigitsLostBy::kNone;
  // A stable elimination's backward error is a modest multiple of n u.
  const bool nearby = backward_error <= 16.0 * n * kUnitRoundoff;
  // What the condition number lets any method keep, one digit either way
  // being within what the estimate can tell: answers that keep that much
  // lost only what the system took.
  const int trusted = TrustedDigits(condition);
  const bool past_the_estimate = fewest_correct_digits + 1 < trusted;
  if (nearby || !past_the_estimate) return DigitsLostBy::kSystem;
  // Even an exactly rounded solution would have lost digits here.
  return trusted < 15 ? DigitsLostBy::kBoth : DigitsLostBy::kMethod;
}

}  // namespace exact
