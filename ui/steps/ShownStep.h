#pragma once

// One step of a recorded calculation, computed again from its stage's
// checkpoint: what it did, and the store right after it.

#include <cstdint>
#include <optional>

#include "solver/checkpoints.h"
#include "solver/equations.h"
#include "solver/steps.h"
#include "steps/CalculationRecord.h"

struct ShownStep {
  std::int64_t index = 0;
  solver::StepPlace place;
  // The step failed: `failure` says how, and `store` is as the failure left it.
  const solver::FailureRecord* failure = nullptr;
  // The pair the step belongs to, with the coefficient its del divided by
  // (keisuu[i][member] before the pair changed it).
  solver::PairStep pair{};
  double divisor = 0;
  solver::UpdateStep update{};
  solver::ConstantStep constant{};
  solver::AnswerStep answer{};
  solver::EquationStore store;

  int Count() const { return store.VarCount; }
};

// Step `index` (0..record.StepCount() - 1) of the record.
void ComputeStep(const CalculationRecord& record, std::int64_t index, ShownStep& shown);

// The equations the view marks at the step: the pivot equation (0 at the
// answers and at the reading), and the member equation, or at an answer the
// equation it is divided out of.
int PivotEquation(const ShownStep& shown);
int MemberEquation(const ShownStep& shown);
