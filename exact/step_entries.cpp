/*
 * Looks up the exact value of a matrix entry as it stood at a given step of the elimination.
 * Locate turns the step into a position, and the two lookups then read the entry from a pair in
 * progress or from the matrix after all stages. An empty result means that the exact run did not
 * get there.
 */
#include "exact/step_entries.h"

namespace exact {

namespace {

// Where an entry is found: within a pair after `updated` of its steps, or
// after the stages with the answers of rows up to `answered` divided out.
struct Position {
  bool in_pair = false;
  int i = 0;
  int member = 0;
  int updated = 0;
  int answered = 0;
};

std::optional<Position> Locate(const ExactElimination& steps, const solver::StepPlace& place,
                               bool failed) {
  const int n = steps.VarCount();
  switch (place.kind) {
    case solver::StepKind::kPair:
    case solver::StepKind::kUpdate:
    case solver::StepKind::kConstant: {
      // A failed del leaves the pair unformed, but its matrix is the stage's start.
      const bool formed = steps.HasPair(place.i, place.member);
      // Only the pair step itself can be shown here, since the updates after it need the del that
      // could not be formed.
      const bool at_failed_division = failed && place.kind == solver::StepKind::kPair &&
                                      steps.Stop().end == ReplayEnd::kZeroDivisor &&
                                      steps.Stop().stage == place.i &&
                                      steps.Stop().member == place.member;
      if (!formed && !at_failed_division) return std::nullopt;
      int updated = place.kind == solver::StepKind::kPair     ? 0
                    : place.kind == solver::StepKind::kUpdate ? place.k
                                                              : n + 1;
      // A failed step has not changed its entry, so the position is the one before it: with n = 3,
      // update 2 becomes 1 and the constant's 4 becomes 3. The pair step stays at 0.
      if (failed && updated > 0) updated = updated == n + 1 ? n : updated - 1;
      return Position{true, place.i, place.member, updated, 0};
    }
    case solver::StepKind::kAnswer: {
      if (!steps.StagesDone()) return std::nullopt;
      // A failure in row 1 leaves 0 answers, which needs no answer to exist.
      const int answered = failed ? place.row - 1 : place.row;
      if (answered > 0 && !steps.HasAnswer(answered)) return std::nullopt;
      return Position{false, 0, 0, 0, answered};
    }
    case solver::StepKind::kReading:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<mpq_class> ExactEntry(const ExactElimination& steps, const solver::StepPlace& place,
                                    bool failed, int c, int r) {
  const std::optional<Position> at = Locate(steps, place, failed);
  if (!at) return std::nullopt;
  if (at->in_pair) return steps.EntryDuring(at->i, at->member, at->updated, c, r);
  // Rows already divided show their answer in the constant column; the other entries come from the
  // last matrix.
  if (c == 0 && r <= at->answered) return steps.Answer(r);
  return steps.AfterStages(c, r);
}

// Takes the same path as ExactEntry, so a change to one must be made in the other too.
std::optional<bool> ExactEntryIsZero(const ExactElimination& steps, const solver::StepPlace& place,
                                     bool failed, int c, int r) {
  const std::optional<Position> at = Locate(steps, place, failed);
  if (!at) return std::nullopt;
  if (at->in_pair) return steps.EntryDuringIsZero(at->i, at->member, at->updated, c, r);
  if (c == 0 && r <= at->answered) return sgn(steps.Answer(r)) == 0;
  return steps.AfterStagesIsZero(c, r);
}

}  // namespace exact
