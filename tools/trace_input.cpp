/*
 * Turns the runner's text into a system, and runs the solver on such a system just to learn how
 * far it gets. The solver pulls its cells through one adapter and reports its steps to another,
 * whose record is the result.
 */
#include "trace_input.h"

#include "runtime/failures.h"
#include "solver/controls.h"

namespace tools {

ParsedInput ParseTraceInput(std::string_view text) {
  files::ReadResult read = files::ReadSystem(text);
  // Exactly one outcome is filled in: a failure leaves no input, a success an empty error.
  if (read.failure) return {.input = std::nullopt, .error = files::Describe(*read.failure)};
  return {.input = std::move(read.text), .error = {}};
}

namespace {

// The input's cells; the log and the answers go nowhere.
class InputControls final : public solver::Controls {
 public:
  explicit InputControls(const TraceInput& input) : input_(input) {}
  std::string CountText() override { return input_.count; }
  std::string ConstantCell(int row) override { return input_.Cell(0, row); }
  std::string CoefficientCell(int column, int row) override { return input_.Cell(column, row); }
  bool AppendLogLine(std::string_view) override { return true; }
  void SetAnswerCell(int, std::string_view) override {}

 private:
  const TraceInput& input_;
};

class Listener final : public solver::StepSink {
 public:
  void StageBegins(int i, const solver::EquationStore& store) override {
    // Copied at stage 1 because the solver goes on working in the same store.
    if (i == 1) reach.stored = store;
    // Overwritten at each stage: a full run with N = 2 leaves 3.
    reach.last_stage = i;
  }
  void Failed(const solver::FailureStep& step) override { reach.failed_at = step.place; }
  InputReach reach;
};

}  // namespace

InputReach ReachOf(const TraceInput& input) {
  InputControls controls(input);
  Listener listener;
  solver::EquationStore store;
  // The listener lives outside the try, so what it heard before a throw is kept.
  try {
    solver::Calculate(store, controls, listener);
  } catch (const runtime::Failure&) {
    // Where it failed is as far as it goes.
  }
  return listener.reach;
}

}  // namespace tools
