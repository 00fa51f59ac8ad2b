/*
 * Works out which step wrote a log line from the system's size and the stage checkpoints, keeping
 * no table of lines.
 */
#include "steps/CalculationRecord.h"

#include "exact/elimination.h"
#include "log/LogPane.h"
#include "solver/step_numbering.h"

CalculationRecord::CalculationRecord(LogPane& log) : calculation_(log.BeginCalculation()) {}

std::int64_t CalculationRecord::DefaultStep() const {
  // A failure with no steps counted gives 0, not -1.
  const std::int64_t count = StepCount();
  return checkpoints_.Failure() && count > 0 ? count - 1 : 0;
}

std::optional<std::int64_t> CalculationRecord::StepOfLine(LineOrigin origin) const {
  if (origin.calculation != calculation_) return std::nullopt;
  const std::int64_t line = origin.line;
  const int n = checkpoints_.Count();
  if (line < 1 || n < 2) return std::nullopt;
  const solver::StepNumbering numbering(n);
  const std::int64_t step = numbering.StepOfLine(line);
  // Lines past the calculation's own are someone else's.
  if (step >= StepCount()) return std::nullopt;
  // The numbering is built from the size alone, so a failed last step takes its place from the
  // failure, and lines past its end are turned away.
  const bool failed = checkpoints_.Failure() && step == StepCount() - 1;
  const solver::StepPlace place = failed ? checkpoints_.Failure()->place : numbering.PlaceOf(step);
  const solver::TraceLines lines = numbering.LinesOf(place, failed);
  if (line >= lines.first + lines.count) return std::nullopt;
  return step;
}

// With a count of 3, 2 stages begun give 2; 4 give kEveryStage.
int CalculationRecord::LastStage() const {
  const int begun = checkpoints_.StagesBegun();
  return begun > checkpoints_.Count() ? exact::ExactElimination::kEveryStage : begun;
}
