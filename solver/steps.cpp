/*
 * Hands each event to two sinks in turn and keeps nothing itself. The second sink hears of a step
 * only after the first has returned from it, and not at all if the first throws.
 */
#include "solver/steps.h"

namespace solver {

void StepTee::StageBegins(int i, const EquationStore& store) {
  first_.StageBegins(i, store);
  second_.StageBegins(i, store);
}

void StepTee::PairBegins(const PairStep& step) {
  first_.PairBegins(step);
  second_.PairBegins(step);
}

void StepTee::CoefficientUpdated(const UpdateStep& step) {
  first_.CoefficientUpdated(step);
  second_.CoefficientUpdated(step);
}

void StepTee::ConstantUpdated(const ConstantStep& step) {
  first_.ConstantUpdated(step);
  second_.ConstantUpdated(step);
}

void StepTee::AnswerDivided(const AnswerStep& step) {
  first_.AnswerDivided(step);
  second_.AnswerDivided(step);
}

void StepTee::Failed(const FailureStep& step) {
  first_.Failed(step);
  second_.Failed(step);
}

}  // namespace solver
