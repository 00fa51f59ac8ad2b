#include "steps/CalculationRecord.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include "solver/step_numbering.h"

CalculationRecord::CalculationRecord(QPlainTextEdit& log)
    : start_(log.document()),
      // The log writer fills an empty last paragraph, and starts a new one
      // after any other.
      starts_new_paragraph_(log.document()->lastBlock().length() != 1) {
  start_.movePosition(QTextCursor::End);
  // The trace goes in at this very position; the cursor stays before it.
  start_.setKeepPositionOnInsert(true);
}

std::int64_t CalculationRecord::DefaultStep() const {
  const std::int64_t count = StepCount();
  return checkpoints_.Failure() && count > 0 ? count - 1 : 0;
}

std::optional<std::int64_t> CalculationRecord::StepOfBlock(int block) const {
  const std::int64_t line = block - BlockOfLine(1) + 1;
  const int n = checkpoints_.Count();
  if (line < 1 || n < 2) return std::nullopt;
  const solver::StepNumbering numbering(n);
  const std::int64_t step = numbering.StepOfLine(line);
  // Lines past the calculation's own are someone else's.
  if (step >= StepCount()) return std::nullopt;
  const bool failed = checkpoints_.Failure() && step == StepCount() - 1;
  const solver::StepPlace place = failed ? checkpoints_.Failure()->place : numbering.PlaceOf(step);
  const solver::TraceLines lines = numbering.LinesOf(place, failed);
  if (line >= lines.first + lines.count) return std::nullopt;
  return step;
}

int CalculationRecord::LastStage() const {
  const int begun = checkpoints_.StagesBegun();
  return begun > checkpoints_.Count() ? exact::ExactElimination::kEveryStage : begun;
}

int CalculationRecord::BlockOfLine(std::int64_t line) const {
  return start_.blockNumber() + (starts_new_paragraph_ ? 1 : 0) + static_cast<int>(line - 1);
}
