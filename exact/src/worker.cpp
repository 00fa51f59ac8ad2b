/*
 * Runs the exact replay and then the exact solution on a background thread, working on its own
 * copy of the equations. The mutex guards the control, the results and the running flag, which
 * other threads read while the run goes on.
 */
#include "exact/worker.h"

#include <utility>

namespace exact {

namespace {

// The replay usually costs less than the solution of [A | b | I].
constexpr double kReplayShare = 0.4;

}  // namespace

Worker::Worker(std::function<void()> notify) : notify_(std::move(notify)) {}

Worker::~Worker() {
  Cancel();
  Wait();
}

void Worker::Start(const solver::EquationStore& stored, std::size_t memory_limit) {
  Cancel();
  // The old thread must be joined first: assigning to a joinable std::thread ends the program.
  Wait();
  auto control = std::make_shared<RunControl>(memory_limit);
  {
    const std::lock_guard lock(mutex_);
    control_ = control;
    results_.reset();
    running_ = true;
  }
  thread_ = std::thread(&Worker::Run, this, std::move(control),
                        std::make_unique<solver::EquationStore>(stored));
}

void Worker::Cancel() {
  const std::lock_guard lock(mutex_);
  if (control_) control_->Cancel();
}

void Worker::Wait() {
  if (thread_.joinable()) thread_.join();
}

bool Worker::Running() const {
  const std::lock_guard lock(mutex_);
  return running_;
}

double Worker::Progress() const {
  const std::lock_guard lock(mutex_);
  return control_ ? control_->Progress() : 0.0;
}

std::shared_ptr<const ExactResults> Worker::Results() const {
  const std::lock_guard lock(mutex_);
  return results_;
}

void Worker::Run(std::shared_ptr<RunControl> control,
                 std::unique_ptr<solver::EquationStore> stored) {
  auto results = std::make_shared<ExactResults>();
  control->OnProgress(notify_);
  control->SetPart(0.0, kReplayShare);
  results->steps = ExactElimination::Replay(*stored, *control);
  // Half of the solution done shows as 0.4 + 0.6 * 0.5 = 0.7.
  control->SetPart(kReplayShare, 1.0 - kReplayShare);
  if (!control->Cancelled()) results->solution = SolveExactly(*stored, *control);
  {
    const std::lock_guard lock(mutex_);
    // Cancel takes the same lock, so a run cancelled before this point leaves no results.
    if (!control->Cancelled()) results_ = std::move(results);
    running_ = false;
  }
  // Called with the lock released, so that the callback can ask for Running or Results without a
  // deadlock.
  if (notify_) notify_();
}

}  // namespace exact
