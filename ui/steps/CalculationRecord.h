#pragma once

// What the window keeps of its latest calculation so that the steps view can
// show any step of it: the stage checkpoints (about 8 MB at N = 99, never the
// steps themselves) and where its trace begins in the log.

#include <cstdint>
#include <memory>
#include <optional>

#include "log/LogLines.h"
#include "solver/checkpoints.h"

class LogPane;

class CalculationRecord {
 public:
  // Takes the next calculation number of `log`, which its trace lines carry.
  explicit CalculationRecord(LogPane& log);

  std::int64_t Calculation() const { return calculation_; }

  // Listens to the calculation.
  solver::StageCheckpoints& Checkpoints() { return checkpoints_; }
  const solver::StageCheckpoints& Checkpoints() const { return checkpoints_; }

  std::int64_t StepCount() const { return checkpoints_.StepCount(); }
  // The step shown when the view opens without a line: the failed one, or
  // the first.
  std::int64_t DefaultStep() const;
  // The step that wrote a log line, if it is a trace line of this
  // calculation.
  std::optional<std::int64_t> StepOfLine(LineOrigin origin) const;
  // How many of its trace lines, from the first, the log took: it stops
  // taking them when it is full.
  std::int64_t LoggedLines() const { return logged_lines_; }
  void SetLoggedLines(std::int64_t lines) { logged_lines_ = lines; }

 private:
  solver::StageCheckpoints checkpoints_;
  std::int64_t calculation_;
  std::int64_t logged_lines_ = 0;
};

using SharedRecord = std::shared_ptr<const CalculationRecord>;
