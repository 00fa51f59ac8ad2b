#include "stored_system.h"

#include <fstream>
#include <sstream>

#include "runtime/failures.h"
#include "trace_input.h"

namespace testing_support {

namespace {

// The cells of one of solve-trace's inputs; the log and answers go nowhere.
class InputControls final : public solver::Controls {
 public:
  explicit InputControls(const tools::TraceInput& input) : input_(input) {}
  std::string CountText() override { return input_.count; }
  std::string ConstantCell(int row) override { return input_.Cell(0, row); }
  std::string CoefficientCell(int column, int row) override { return input_.Cell(column, row); }
  bool AppendLogLine(std::string_view) override { return true; }
  void SetAnswerCell(int, std::string_view) override {}

 private:
  const tools::TraceInput& input_;
};

// Keeps the store as the first stage begins (everything as read) and the
// place of a failure.
class Listener final : public solver::StepSink {
 public:
  void StageBegins(int i, const solver::EquationStore& store) override {
    if (i == 1) read.stored = store;
  }
  void Failed(const solver::FailureStep& step) override { read.failed_at = step.place; }
  ReadSystem read;
};

}  // namespace

ReadSystem ReadSystemOf(const std::string& input) {
  const tools::ParsedInput parsed = tools::ParseTraceInput(input);
  if (!parsed.input) return {};
  InputControls controls(*parsed.input);
  Listener listener;
  solver::EquationStore store;
  try {
    solver::Calculate(store, controls, listener);
  } catch (const runtime::Failure&) {
    // The 64-bit calculation may fail where the exact one goes on.
  }
  return listener.read;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace testing_support
