#pragma once

// What the window keeps of its latest calculation so that the steps view can
// show any step of it: the stage checkpoints (about 8 MB at N = 99, never the
// steps themselves) and where its trace begins in the log.

#include <QTextCursor>
#include <cstdint>
#include <memory>
#include <optional>

#include "solver/checkpoints.h"

class QPlainTextEdit;

class CalculationRecord {
 public:
  // Notes where the next trace line goes in `log`; call it before the
  // calculation writes any.
  explicit CalculationRecord(QPlainTextEdit& log);

  // Listens to the calculation.
  solver::StageCheckpoints& Checkpoints() { return checkpoints_; }
  const solver::StageCheckpoints& Checkpoints() const { return checkpoints_; }

  std::int64_t StepCount() const { return checkpoints_.StepCount(); }
  // The step shown when the view opens without a line: the failed one, or
  // the first.
  std::int64_t DefaultStep() const;
  // The step that wrote log paragraph `block`, if it is a trace line of this
  // calculation.
  std::optional<std::int64_t> StepOfBlock(int block) const;
  // The paragraph of trace line `line` (1 = the calculation's first).
  int BlockOfLine(std::int64_t line) const;

 private:
  solver::StageCheckpoints checkpoints_;
  // Kept at the first trace line, so that it moves with text typed above it.
  QTextCursor start_;
  bool starts_new_paragraph_;
};

using SharedRecord = std::shared_ptr<const CalculationRecord>;
