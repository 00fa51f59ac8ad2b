#pragma once

// Numbers for the steps of a calculation of N variables, in the order they
// happen, and the trace lines each writes.
//
// Every (pivot, member) pair has N + 2 steps: its start, an update per
// variable, the constant. The stages' pairs come first, then the N answers.
// A failed calculation ends with the step that failed, at the number that
// step would have had; a failure in reading is step 0 of a calculation of
// one step.

#include <cstdint>

#include "solver/steps.h"

namespace solver {

// Lines of the trace, numbered from 1 within one calculation.
struct TraceLines {
  std::int64_t first = 0;
  std::int64_t count = 0;
};

class StepNumbering {
 public:
  explicit StepNumbering(int n) : n_(n) {}

  // Steps of a calculation that completes.
  std::int64_t Count() const;
  std::int64_t IndexOf(const StepPlace& place) const;
  // index in 0..Count() - 1.
  StepPlace PlaceOf(std::int64_t index) const;
  // The first step of stage i (1..N + 1, N + 1 being the answers).
  std::int64_t StageStart(int i) const;

  // The lines a step writes; `failed` for the step that failed, which
  // writes only part of them.
  TraceLines LinesOf(const StepPlace& place, bool failed = false) const;
  // The step that wrote trace line `line` (1 .. the trace's length).
  std::int64_t StepOfLine(std::int64_t line) const;

 private:
  std::int64_t PairSteps() const { return n_ + 2; }
  std::int64_t StageSteps() const { return (n_ - 1) * PairSteps(); }
  std::int64_t BlockLines() const;
  // The pair's number among all pairs, counted from 0.
  std::int64_t PairOrdinal(int i, int member) const;

  std::int64_t n_;
};

}  // namespace solver
