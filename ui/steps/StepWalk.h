#pragma once

// The steps a handout holds (the step shown, its stage, or every step) and
// a walk over them that computes each step from the one before, stage by
// stage from the checkpoints, so that a handout of thousands of steps is
// written in one pass and never held whole in memory.

#include <cstdint>
#include <functional>

#include "steps/CalculationRecord.h"
#include "steps/ShownStep.h"

enum class HandoutScope { kStep, kStage, kAll };

// Steps first..last, both included.
struct StepRange {
  std::int64_t first = 0;
  std::int64_t last = -1;

  std::int64_t Count() const { return last - first + 1; }
};

// The steps of `scope` around step `current`: the answers count as one
// stage of their own.
StepRange RangeOf(const CalculationRecord& record, HandoutScope scope, std::int64_t current);

// Calls `visit` with each step of `range` in order; it returns false to
// stop the walk. Returns false when stopped.
bool WalkSteps(const CalculationRecord& record, StepRange range,
               const std::function<bool(const ShownStep&)>& visit);
