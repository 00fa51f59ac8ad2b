#pragma once

// One calculation of the window, as the steps view, its exact side and the
// HTML page see it: the stage checkpoints (about 8 MB at N = 99, never the
// steps themselves; the first is the stored system), the failure, where its
// trace begins in the log, and the slot its exact results fill in. Shared
// and, once the calculation is done, never changed but for that slot: a
// view or a long operation holds a pointer to it and nothing derived from
// it, so it never shows one calculation's parts beside another's.

#include <cstdint>
#include <memory>
#include <optional>

#include "exact/slot.h"
#include "log/LogLines.h"
#include "solver/checkpoints.h"
#include "solver/equations.h"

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

  // Whether a system was read, which the exact side can take up.
  bool HasStoredSystem() const { return checkpoints_.StagesBegun() > 0; }
  // The system as read; only where HasStoredSystem.
  void StoredSystem(solver::EquationStore& store) const { checkpoints_.Restore(1, store); }
  // The last stage the 64-bit run went into: the exact side goes no
  // further. Past the last stage, the answers too.
  int LastStage() const;

  // Filled by the exact worker, which holds the slot alone and never the
  // record: the record's log cursor belongs to the window's thread.
  const exact::ExactSlot& Exact() const { return *exact_; }
  std::shared_ptr<exact::ExactSlot> ExactToFill() const { return exact_; }

 private:
  solver::StageCheckpoints checkpoints_;
  std::shared_ptr<exact::ExactSlot> exact_ = std::make_shared<exact::ExactSlot>();
  std::int64_t calculation_;
  std::int64_t logged_lines_ = 0;
};

using SharedRecord = std::shared_ptr<const CalculationRecord>;
