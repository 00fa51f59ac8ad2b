#pragma once

// The steps of one calculation, as the elimination reports them.
//
// The elimination is written once (elimination.cpp) and tells a StepSink what
// it does: a stage begins; a (pivot, member) pair begins with its del; a
// coefficient is updated; the constant term is updated; an answer is divided
// out; a failure ends it. The trace text is one sink (trace.h); anything
// else that wants to follow the calculation is another. Every event has an
// empty default, so a sink hears only what it overrides and one that
// overrides nothing makes the calculation do no work on its behalf.
//
// A step of stage i reduces equation `member` by the pivot equation i:
//   del = keisuu[i][i] / keisuu[i][member] (0 when the pivot is 0),
//   keisuu[k][member] <- keisuu[k][i] - del * keisuu[k][member], k = 1..N,
//   oya[member]       <- oya[i]       - del * oya[member].
// Products are formed with the 64-bit significand; a stored value is that
// result rounded to double.

#include <cstdint>
#include <string_view>

#include "runtime/extended.h"
#include "runtime/failures.h"
#include "solver/equations.h"

namespace solver {

struct PairStep {
  int i;
  int member;
  double pivot;
  double del;
};

struct UpdateStep {
  int i;
  int member;
  int k;
  double del;
  // keisuu[k][member] before and after; product is del * before as formed.
  double before;
  runtime::Extended product;
  double after;
};

struct ConstantStep {
  int i;
  int member;
  double del;
  // oya[member] before and after; product is del * before as formed.
  double before;
  runtime::Extended product;
  double after;
};

// oya[row] <- oya[row] / keisuu[row][row], the answer of variable row.
struct AnswerStep {
  int row;
  double constant;
  double divisor;
  double value;
};

enum class StepKind : std::uint8_t {
  kReading,  // the count and the cells, before any step
  kPair,     // the division that gives del
  kUpdate,
  kConstant,
  kAnswer,
};

// Where a step stands. Fields that do not apply to its kind are 0: i and
// member for pairs, updates and constants, k for updates, row for answers.
struct StepPlace {
  StepKind kind = StepKind::kReading;
  int i = 0;
  int member = 0;
  int k = 0;
  int row = 0;

  friend bool operator==(const StepPlace&, const StepPlace&) = default;
};

// The step that did not complete: nothing of it was stored, and the store
// stands as it did before it. Only storing a result fails in an update or a
// constant step, so there del, before and product (as formed) are known;
// elsewhere they are 0.
struct FailureStep {
  StepPlace place;
  double del;
  double before;
  runtime::Extended product;
  const runtime::Failure& failure;
};

class StepSink {
 public:
  virtual ~StepSink() = default;

  // Stage i (1..N) begins; `store` holds everything the stage starts from.
  // A stage without members (N = 1) begins too. Once the stages are done,
  // StageBegins(N + 1, store) announces the answers.
  virtual void StageBegins(int /*i*/, const EquationStore& /*store*/) {}
  virtual void PairBegins(const PairStep& /*step*/) {}
  virtual void CoefficientUpdated(const UpdateStep& /*step*/) {}
  virtual void ConstantUpdated(const ConstantStep& /*step*/) {}
  virtual void AnswerDivided(const AnswerStep& /*step*/) {}
  // The failure is rethrown to the calculation's caller after the sink has
  // heard of it.
  virtual void Failed(const FailureStep& /*step*/) {}
};

// Passes every step to two sinks, first to `first`.
class StepTee final : public StepSink {
 public:
  StepTee(StepSink& first, StepSink& second) : first_(first), second_(second) {}

  void StageBegins(int i, const EquationStore& store) override;
  void PairBegins(const PairStep& step) override;
  void CoefficientUpdated(const UpdateStep& step) override;
  void ConstantUpdated(const ConstantStep& step) override;
  void AnswerDivided(const AnswerStep& step) override;
  void Failed(const FailureStep& step) override;

 private:
  StepSink& first_;
  StepSink& second_;
};

// One calculation: reads the count and cells from `controls`, eliminates,
// and writes the answers to `controls`, telling `steps` every step. Writes
// no trace unless `steps` does (Calculate(store, controls) does).
void Calculate(EquationStore& store, Controls& controls, StepSink& steps);

// Runs stage i (1..store.VarCount) again from `store` as it stood at the
// start of that stage, by the same code as the calculation, telling `steps`;
// afterwards `store` is as at the start of stage i + 1. i = VarCount + 1
// divides out the answers. A failure is told to `steps`, then thrown.
void ReplayStage(EquationStore& store, int i, StepSink& steps);

}  // namespace solver
