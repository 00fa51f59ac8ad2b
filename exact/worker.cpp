#include "exact/worker.h"

#include <utility>

namespace exact {

Worker::Worker(std::function<void()> notify) : notify_(std::move(notify)) {}

Worker::~Worker() {
  Cancel();
  Wait();
}

void Worker::Start(const solver::EquationStore& stored, std::size_t memory_limit) {
  Cancel();
  Wait();
  auto control = std::make_shared<RunControl>(memory_limit, 2);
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
  // The replay and the solution need nothing of each other and cost about
  // the same: side by side, the results come in about half the time.
  auto results = std::make_shared<ExactResults>();
  RunControl steps_part(*control, 0);
  RunControl solution_part(*control, 1);
  steps_part.OnProgress(notify_);
  solution_part.OnProgress(notify_);
  std::thread solution([&] { results->solution = SolveExactly(*stored, solution_part); });
  results->steps = ExactElimination::Replay(*stored, steps_part);
  // Its 64-bit part takes less time than the solution: beside it, it costs nothing.
  auto diagnosis =
      std::make_shared<AnswerDiagnosis>(DiagnoseAnswers(*stored, results->steps, steps_part));
  solution.join();
  CheckAgainstSolution(*diagnosis, *stored, results->solution);
  results->diagnosis = std::move(diagnosis);
  {
    const std::lock_guard lock(mutex_);
    if (!control->Cancelled()) results_ = std::move(results);
    running_ = false;
  }
  if (notify_) notify_();
}

}  // namespace exact
