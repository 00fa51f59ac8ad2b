#include "steps/ShownStep.h"

namespace {

// Keeps the last step of each kind that the replay tells, and the divisor of
// the pair as it begins (the replay's store still holds it then).
class StepCapture final : public solver::StepSink {
 public:
  explicit StepCapture(ShownStep& shown) : shown_(shown) {}

  void PairBegins(const solver::PairStep& step) override {
    shown_.pair = step;
    shown_.divisor = shown_.store.keisuu[step.i][step.member];
  }
  void CoefficientUpdated(const solver::UpdateStep& step) override { shown_.update = step; }
  void ConstantUpdated(const solver::ConstantStep& step) override { shown_.constant = step; }
  void AnswerDivided(const solver::AnswerStep& step) override { shown_.answer = step; }

 private:
  ShownStep& shown_;
};

}  // namespace

void ComputeStep(const CalculationRecord& record, std::int64_t index, ShownStep& shown) {
  const solver::StageCheckpoints& checkpoints = record.Checkpoints();
  shown.index = index;
  shown.pair = {};
  shown.divisor = 0;
  shown.update = {};
  shown.constant = {};
  shown.answer = {};
  const bool failed = checkpoints.Failure() && index == checkpoints.StepCount() - 1;
  shown.failure = failed ? &*checkpoints.Failure() : nullptr;
  StepCapture capture(shown);
  shown.place = solver::Replay(checkpoints, index, shown.store, capture);
  if (shown.place.kind == solver::StepKind::kReading) shown.store.VarCount = 0;
  // A failed division for del leaves no pair step to capture.
  if (failed && shown.place.kind == solver::StepKind::kPair) {
    const int i = shown.place.i;
    const int member = shown.place.member;
    shown.pair = {.i = i, .member = member, .pivot = shown.store.keisuu[i][i], .del = 0};
    shown.divisor = shown.store.keisuu[i][member];
  }
}

int PivotEquation(const ShownStep& shown) {
  return shown.place.kind == solver::StepKind::kAnswer ? 0 : shown.place.i;
}

int MemberEquation(const ShownStep& shown) {
  return shown.place.kind == solver::StepKind::kAnswer ? shown.place.row : shown.place.member;
}
