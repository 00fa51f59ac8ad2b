#pragma once

// solve-trace's standard output, which must arrive whole or the program says
// so: a failed write (a full disk, a closed pipe) ends it at once with status
// 3, rather than formatting the rest of a trace that cannot be written.

#include <optional>
#include <string>

#include "solver/steps.h"

namespace tools {

inline constexpr int kOutputFailedStatus = 3;

// A closed pipe, or a file past the size limit, is then a failed write like
// any other, not a signal that ends the program without a word.
void TreatWriteSignalsAsWriteFailures();

// Ends the program with status 3 and the message on standard error when a
// write of standard output has failed.
void EndIfOutputFailed();

// Writes what is left of stdout's buffer. When that or any earlier write
// failed, returns the message that says so.
std::optional<std::string> FlushOutput();

// Passes every step on, then ends the program if writing it failed.
class EndingOnOutputFailure final : public solver::StepSink {
 public:
  explicit EndingOnOutputFailure(solver::StepSink& sink) : sink_(sink) {}

  void StageBegins(int i, const solver::EquationStore& store) override;
  void PairBegins(const solver::PairStep& step) override;
  void CoefficientUpdated(const solver::UpdateStep& step) override;
  void ConstantUpdated(const solver::ConstantStep& step) override;
  void AnswerDivided(const solver::AnswerStep& step) override;
  void Failed(const solver::FailureStep& step) override;

 private:
  solver::StepSink& sink_;
};

}  // namespace tools
