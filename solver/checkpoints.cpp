/*
 * Keeps the store as it stood when each stage of a calculation began, and uses those copies to
 * recompute a single step on demand. During the calculation, StageBegins appends one start per
 * stage and Failed records what ended it. Replay then turns an index into a place, restores the
 * start of that place's stage and runs the stage again through ReplayStage, with a StepFinder
 * cutting it short at the step sought.
 */
#include "solver/checkpoints.h"

#include <algorithm>

#include "solver/step_numbering.h"

namespace solver {

// The three kinds tested are siblings, so their order is free; whatever matches none of them
// counts as a conversion failure.
FailureKind KindOf(const runtime::Failure& failure) {
  if (dynamic_cast<const runtime::EZeroDivide*>(&failure)) return FailureKind::kZeroDivide;
  if (dynamic_cast<const runtime::EInvalidOp*>(&failure)) return FailureKind::kInvalidOp;
  if (dynamic_cast<const runtime::EOverflow*>(&failure)) return FailureKind::kOverflow;
  return FailureKind::kConversion;
}

void StageCheckpoints::StageBegins(int i, const EquationStore& store) {
  if (i == 1) {
    // Set before the assign below, because StartSize() depends on it: N = 99 gives 9,900 doubles a
    // stage and 990,000 for the 100 stages.
    count_ = store.VarCount;
    stages_begun_ = 0;
    // All of it at once: one allocation for the whole calculation.
    starts_.assign(StartSize() * static_cast<std::size_t>(count_ + 1), 0.0);
  }
  auto at = starts_.begin() + static_cast<std::ptrdiff_t>(StartSize() * stages_begun_++);
  for (int c = 1; c <= count_; ++c) {
    // Cells count from 1, so element 0 of a column is skipped.
    at = std::copy(store.keisuu[c].begin() + 1, store.keisuu[c].begin() + 1 + count_, at);
  }
  std::copy(store.oya.begin() + 1, store.oya.begin() + 1 + count_, at);
}

void StageCheckpoints::Failed(const FailureStep& step) {
  // Copies the message and kind out, since the exception the step refers to does not outlive its
  // handling.
  failure_ = FailureRecord{.place = step.place,
                           .del = step.del,
                           .before = step.before,
                           .product = step.product,
                           .kind = KindOf(step.failure),
                           .message = step.failure.Message()};
}

std::int64_t StageCheckpoints::StepCount() const {
  const StepNumbering numbering(count_);
  // A failure while reading comes before any stage, so it is the only step there is.
  if (failure_)
    return failure_->place.kind == StepKind::kReading ? 1 : numbering.IndexOf(failure_->place) + 1;
  return numbering.Count();
}

void StageCheckpoints::Restore(int i, EquationStore& store) const {
  // With N = 3 a start takes 12 doubles, so stage 2 has its columns at 12, 15 and 18 and its
  // constants at 21.
  auto at =
      starts_.begin() + static_cast<std::ptrdiff_t>(StartSize() * static_cast<std::size_t>(i - 1));
  store.VarCount = count_;
  for (int c = 1; c <= count_; ++c, at += count_) {
    std::copy(at, at + count_, store.keisuu[c].begin() + 1);
  }
  std::copy(at, at + count_, store.oya.begin() + 1);
}

namespace {

// Passes on the steps before the one sought, and that one; then stops the
// stage by throwing, so that the store stays as right after it.
class StepFinder final : public StepSink {
 public:
  StepFinder(StepSink& steps, StepPlace target) : steps_(steps), target_(target) {}

  // Not a runtime::Failure, so the calculation's own handler lets it through without reporting a
  // failed step.
  struct Found {};

  void PairBegins(const PairStep& step) override {
    // The sink hears the step before Check can throw, or it would miss the very one sought.
    steps_.PairBegins(step);
    Check({.kind = StepKind::kPair, .i = step.i, .member = step.member});
  }
  void CoefficientUpdated(const UpdateStep& step) override {
    steps_.CoefficientUpdated(step);
    Check({.kind = StepKind::kUpdate, .i = step.i, .member = step.member, .k = step.k});
  }
  void ConstantUpdated(const ConstantStep& step) override {
    steps_.ConstantUpdated(step);
    Check({.kind = StepKind::kConstant, .i = step.i, .member = step.member});
  }
  void AnswerDivided(const AnswerStep& step) override {
    steps_.AnswerDivided(step);
    Check({.kind = StepKind::kAnswer, .row = step.row});
  }
  void Failed(const FailureStep& step) override { steps_.Failed(step); }

 private:
  void Check(const StepPlace& place) const {
    if (place == target_) throw Found{};
  }

  StepSink& steps_;
  StepPlace target_;
};

}  // namespace

StepPlace Replay(const StageCheckpoints& checkpoints, std::int64_t index, EquationStore& store,
                 StepSink& steps) {
  const int n = checkpoints.Count();
  const StepNumbering numbering(n);
  const std::optional<FailureRecord>& failure = checkpoints.Failure();
  // A failure is the last step counted. Its place comes from the record, and the rerun ends by
  // failing there again rather than by Found.
  const bool failed_step = failure && index + 1 == checkpoints.StepCount();
  const StepPlace place = failed_step ? failure->place : numbering.PlaceOf(index);
  // No stage had begun, so there is nothing to restore and the store is left as it is.
  if (place.kind == StepKind::kReading) return place;
  const int stage = place.kind == StepKind::kAnswer ? n + 1 : place.i;
  checkpoints.Restore(stage, store);
  StepFinder finder(steps, place);
  try {
    ReplayStage(store, stage, finder);
  } catch (const StepFinder::Found&) {
  } catch (const runtime::Failure&) {
    // The failure was the step sought; the sink has heard of it.
  }
  return place;
}

}  // namespace solver
