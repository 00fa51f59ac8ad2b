#pragma once

// Runs the exact replay and the exact solution of one stored system off the
// caller's thread (on two threads of their own, side by side), so that a window stays responsive
// and a command can go on. One run at a time: Start cancels a run still going. The destructor
// cancels and waits, so a worker can simply be dropped.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "exact/answer_diagnosis.h"
#include "exact/elimination.h"
#include "exact/run_control.h"
#include "exact/solution.h"
#include "solver/equations.h"

namespace exact {

struct ExactResults {
  ExactElimination steps;
  ExactSolution solution;
  // Why the answers are wrong, once the replay and the solution are done.
  std::shared_ptr<const AnswerDiagnosis> diagnosis;
};

class Worker {
 public:
  // `notify` is called on the worker's threads (from either of them, so it
  // must be safe to call from both at once) whenever a part's progress has
  // moved on by a percent, and once when a run ends (also when cancelled);
  // it must return quickly and must not call back into the worker.
  explicit Worker(std::function<void()> notify = {});
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // `stored` is copied: it holds VarCount and the values as read.
  void Start(const solver::EquationStore& stored, std::size_t memory_limit = kDefaultMemoryLimit);
  // Asks the run to stop; it ends soon after, without results.
  void Cancel();
  // Blocks until the current run, if any, has ended.
  void Wait();

  bool Running() const;
  // From 0 to 1 while running.
  double Progress() const;
  // The results of the latest run that was not cancelled, once it has
  // ended; a run stopped by the memory bound has results up to that point.
  std::shared_ptr<const ExactResults> Results() const;

 private:
  void Run(std::shared_ptr<RunControl> control, std::unique_ptr<solver::EquationStore> stored);

  std::function<void()> notify_;
  mutable std::mutex mutex_;
  std::shared_ptr<RunControl> control_;
  std::shared_ptr<const ExactResults> results_;
  bool running_ = false;
  std::thread thread_;
};

}  // namespace exact
