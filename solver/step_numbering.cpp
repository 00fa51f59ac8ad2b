/*
 * Converts between a step's place, its index and its trace lines by arithmetic alone. The pair's
 * ordinal is the pivot point: times the steps or lines per pair it gives a position, and division
 * recovers it. A change to the lines a step prints must reach BlockLines, LinesOf and StepOfLine
 * together.
 */
#include "solver/step_numbering.h"

namespace solver {

std::int64_t StepNumbering::Count() const { return n_ * StageSteps() + n_; }

// For i = N + 1 this is the index of the first answer.
std::int64_t StepNumbering::StageStart(int i) const { return (i - 1) * StageSteps(); }

// 1 line for the pair, N + 2 for each of N updates, 5 for the constant: 14 for N = 2.
std::int64_t StepNumbering::BlockLines() const { return n_ * n_ + 2 * n_ + 6; }

std::int64_t StepNumbering::PairOrdinal(int i, int member) const {
  // Stage i skips member i.
  return (i - 1) * (n_ - 1) + (member < i ? member - 1 : member - 2);
}

std::int64_t StepNumbering::IndexOf(const StepPlace& place) const {
  switch (place.kind) {
    case StepKind::kReading:
      return 0;
    case StepKind::kPair:
      return PairOrdinal(place.i, place.member) * PairSteps();
    case StepKind::kUpdate:
      return PairOrdinal(place.i, place.member) * PairSteps() + place.k;
    case StepKind::kConstant:
      return PairOrdinal(place.i, place.member) * PairSteps() + n_ + 1;
    case StepKind::kAnswer:
      return n_ * StageSteps() + place.row - 1;
  }
  return 0;
}

StepPlace StepNumbering::PlaceOf(std::int64_t index) const {
  const std::int64_t answers = n_ * StageSteps();
  // With N = 1 this takes every valid index, so the divisions by n_ - 1 below never meet zero.
  if (index >= answers) {
    return {.kind = StepKind::kAnswer, .row = static_cast<int>(index - answers + 1)};
  }
  const std::int64_t pair = index / PairSteps();
  const auto within = static_cast<int>(index % PairSteps());
  const auto i = static_cast<int>(pair / (n_ - 1) + 1);
  auto member = static_cast<int>(pair % (n_ - 1) + 1);
  // Undoes the gap at member i. For N = 3, index 17 is pair 3, step 2: i = 2, and member 2 becomes
  // 3.
  if (member >= i) ++member;
  if (within == 0) return {.kind = StepKind::kPair, .i = i, .member = member};
  if (within == n_ + 1) return {.kind = StepKind::kConstant, .i = i, .member = member};
  return {.kind = StepKind::kUpdate, .i = i, .member = member, .k = within};
}

TraceLines StepNumbering::LinesOf(const StepPlace& place, bool failed) const {
  if (place.kind == StepKind::kReading || place.kind == StepKind::kAnswer) return {};
  const std::int64_t block = PairOrdinal(place.i, place.member) * BlockLines() + 1;
  switch (place.kind) {
    case StepKind::kPair:
      // A failed pair is a failed division for del: it writes no line.
      return {.first = block, .count = failed ? 0 : 1};
    case StepKind::kUpdate:
      return {.first = block + 1 + (place.k - 1) * (n_ + 2), .count = failed ? 2 : n_ + 2};
    default:
      return {.first = block + 1 + n_ * (n_ + 2), .count = failed ? 3 : 5};
  }
}

std::int64_t StepNumbering::StepOfLine(std::int64_t line) const {
  const std::int64_t pair = (line - 1) / BlockLines();
  const std::int64_t within = (line - 1) % BlockLines();
  std::int64_t step = 0;
  if (within == 0) {
    step = 0;
  } else if (within <= n_ * (n_ + 2)) {
    step = (within - 1) / (n_ + 2) + 1;
  } else {
    step = n_ + 1;
  }
  return pair * PairSteps() + step;
}

}  // namespace solver
