#include "output_failure.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace tools {

namespace {

std::string Message(int error) {
  // errno names the failure when the last write failed; an earlier write's
  // failure is known only by the stream's error flag.
  const std::string reason =
      error != 0 ? ": " + std::generic_category().message(error) : std::string();
  return "solve-trace: cannot write the standard output" + reason + "\n";
}

}  // namespace

void TreatWriteSignalsAsWriteFailures() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // A limit on the size of files (ulimit -f) ends the process at the write
  // past it unless ignored; ignored, the write fails with EFBIG.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void EndIfOutputFailed() {
  if (!std::ferror(stdout)) return;
  const std::string message = Message(errno);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(stderr);
  // Nothing is left to do that would not write to stdout again.
  std::_Exit(kOutputFailedStatus);
}

std::optional<std::string> FlushOutput() {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !std::ferror(stdout)) return std::nullopt;
  return Message(errno);
}

void EndingOnOutputFailure::StageBegins(int i, const solver::EquationStore& store) {
  sink_.StageBegins(i, store);
  EndIfOutputFailed();
}
void EndingOnOutputFailure::PairBegins(const solver::PairStep& step) {
  sink_.PairBegins(step);
  EndIfOutputFailed();
}
void EndingOnOutputFailure::CoefficientUpdated(const solver::UpdateStep& step) {
  sink_.CoefficientUpdated(step);
  EndIfOutputFailed();
}
void EndingOnOutputFailure::ConstantUpdated(const solver::ConstantStep& step) {
  sink_.ConstantUpdated(step);
  EndIfOutputFailed();
}
void EndingOnOutputFailure::AnswerDivided(const solver::AnswerStep& step) {
  sink_.AnswerDivided(step);
  EndIfOutputFailed();
}
void EndingOnOutputFailure::Failed(const solver::FailureStep& step) {
  sink_.Failed(step);
  EndIfOutputFailed();
}

}  // namespace tools
