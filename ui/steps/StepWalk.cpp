/*
 * Replays a recorded calculation and hands the steps of a chosen range to a visitor, one at a
 * time. RangeOf turns a scope into step indexes; WalkSteps restores the checkpoint of the stage
 * holding the first one and lets the solver replay from there, with Walker as its sink. One
 * ShownStep is reused throughout, so a visitor must copy whatever it wants to keep after it
 * returns.
 */
#include "steps/StepWalk.h"

#include <algorithm>
#include <memory>

#include "runtime/failures.h"
#include "solver/step_numbering.h"
#include "solver/steps.h"

namespace {

// Thrown by Visit to leave the replay in mid-stage, as the sink's callbacks return nothing that
// could ask it to stop.
struct Stopped {};

// Fills the shown step as the replay tells each step, and hands it on.
class Walker final : public solver::StepSink {
 public:
  Walker(ShownStep& shown, StepRange range, const std::function<bool(const ShownStep&)>& visit)
      : shown_(shown), range_(range), visit_(visit) {}

  void PairBegins(const solver::PairStep& step) override {
    shown_.pair = step;
    // Read as the pair begins, because a later update of the same pair can overwrite this
    // coefficient while its steps still show the divisor.
    shown_.divisor = shown_.store.keisuu[step.i][step.member];
    Visit({.kind = solver::StepKind::kPair, .i = step.i, .member = step.member});
  }
  void CoefficientUpdated(const solver::UpdateStep& step) override {
    shown_.update = step;
    Visit({.kind = solver::StepKind::kUpdate, .i = step.i, .member = step.member, .k = step.k});
  }
  void ConstantUpdated(const solver::ConstantStep& step) override {
    shown_.constant = step;
    Visit({.kind = solver::StepKind::kConstant, .i = step.i, .member = step.member});
  }
  void AnswerDivided(const solver::AnswerStep& step) override {
    shown_.answer = step;
    Visit({.kind = solver::StepKind::kAnswer, .row = step.row});
  }

  bool cancelled() const { return cancelled_; }

 private:
  void Visit(const solver::StepPlace& place) {
    shown_.place = place;
    // Steps before the range are only counted. If the stage starts at 10 and the range is 12 to
    // 13, steps 10 and 11 pass unseen, 12 and 13 are visited, and the walk stops at 13.
    if (shown_.index >= range_.first && !visit_(shown_)) {
      cancelled_ = true;
      throw Stopped{};
    }
    if (shown_.index >= range_.last) throw Stopped{};
    ++shown_.index;
  }

  ShownStep& shown_;
  StepRange range_;
  bool cancelled_ = false;
  const std::function<bool(const ShownStep&)>& visit_;
};

// Finds the last stage that starts at or before the index. A result of n + 1 stands for the
// answers, which follow the n elimination stages.
int StageOf(const solver::StepNumbering& numbering, int n, std::int64_t index) {
  int stage = 1;
  while (stage <= n && numbering.StageStart(stage + 1) <= index) ++stage;
  return stage;
}

}  // namespace

StepRange RangeOf(const CalculationRecord& record, HandoutScope scope, std::int64_t current) {
  const std::int64_t count = record.StepCount();
  if (count == 0) return {};
  current = std::clamp<std::int64_t>(current, 0, count - 1);
  const int n = record.Checkpoints().Count();
  switch (scope) {
    case HandoutScope::kStep:
      return {current, current};
    case HandoutScope::kAll:
      return {0, count - 1};
    case HandoutScope::kStage:
      break;
  }
  if (n < 1) return {current, current};
  const solver::StepNumbering numbering(n);
  const int stage = StageOf(numbering, n, current);
  const std::int64_t end = stage > n ? count : numbering.StageStart(stage + 1);
  // A failed calculation can end inside a stage, so the stage's end is cut to the steps that
  // exist.
  return {numbering.StageStart(stage), std::min(end, count) - 1};
}

bool WalkSteps(const CalculationRecord& record, StepRange range,
               const std::function<bool(const ShownStep&)>& visit) {
  const solver::StageCheckpoints& checkpoints = record.Checkpoints();
  const std::int64_t total = record.StepCount();
  range.last = std::min(range.last, total - 1);
  if (range.first > range.last) return true;
  auto shown = std::make_unique<ShownStep>();
  const auto& failure = checkpoints.Failure();
  // A calculation that failed while reading has that one step.
  if (failure && failure->place.kind == solver::StepKind::kReading) {
    ComputeStep(record, 0, *shown);
    return visit(*shown);
  }
  const int n = checkpoints.Count();
  const solver::StepNumbering numbering(n);
  Walker walker(*shown, range, visit);
  int stage = StageOf(numbering, n, range.first);
  // The replay starts at the head of the stage, so the index must start there too and not at
  // range.first.
  shown->index = numbering.StageStart(stage);
  try {
    for (; stage <= checkpoints.StagesBegun(); ++stage) {
      checkpoints.Restore(stage, shown->store);
      solver::ReplayStage(shown->store, stage, walker);
    }
  } catch (const Stopped&) {
    return !walker.cancelled();
  } catch (const runtime::Failure&) {
    // The failed step, as the view shows it, ends the calculation.
    ComputeStep(record, total - 1, *shown);
    // The failed step is the last one, and a range ending earlier would have stopped the replay
    // before it, so this step belongs to the range.
    return visit(*shown);
  }
  return true;
}
