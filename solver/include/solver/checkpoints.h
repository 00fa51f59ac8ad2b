#pragma once

// What lets any step of a calculation be computed again without keeping its
// steps: the store as each stage began (N + 1 of them, the last before the
// answers), and the failure, if one ended it. At N = 99 that is about 8 MB,
// where the steps themselves are close to a million.
//
// Listen to a calculation with it, then Replay any step: the stage it is in
// runs again from its checkpoint, by the calculation's own code.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/extended.h"
#include "solver/equations.h"
#include "solver/steps.h"

namespace solver {

enum class FailureKind : std::uint8_t { kConversion, kZeroDivide, kInvalidOp, kOverflow };

struct FailureRecord {
  StepPlace place;
  double del = 0;
  double before = 0;
  runtime::Extended product;
  FailureKind kind = FailureKind::kConversion;
  // The failure's message (the error box shows it with ErrorBoxText).
  std::string message;
};

FailureKind KindOf(const runtime::Failure& failure);

class StageCheckpoints final : public StepSink {
 public:
  void StageBegins(int i, const EquationStore& store) override;
  void Failed(const FailureStep& step) override;

  // N of the calculation; 0 until its elimination began.
  int Count() const { return count_; }
  // Stages begun, 1..Count() + 1 (the answers' stage last).
  int StagesBegun() const { return stages_begun_; }
  const std::optional<FailureRecord>& Failure() const { return failure_; }

  // Steps there are to see: all of them, or up to and including the failed one.
  std::int64_t StepCount() const;

  // Sets `store` as stage i (1..StagesBegun()) began.
  void Restore(int i, EquationStore& store) const;

 private:
  // Doubles of one stage's start: keisuu column by column, then oya.
  std::size_t StartSize() const {
    return static_cast<std::size_t>(count_) * static_cast<std::size_t>(count_ + 1);
  }

  // The starts of stages 1, 2, ..., one after the other.
  std::vector<double> starts_;
  int count_ = 0;
  int stages_begun_ = 0;
  std::optional<FailureRecord> failure_;
};

// The step `index` (below checkpoints.StepCount()), computed again: `store`
// ends as it stood right after that step (for the failed step: as the failure
// left it) and `steps` hears every step of its stage up to it. Returns the
// step's place.
StepPlace Replay(const StageCheckpoints& checkpoints, std::int64_t index, EquationStore& store,
                 StepSink& steps);

}  // namespace solver
