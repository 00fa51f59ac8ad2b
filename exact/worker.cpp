#include "exact/worker.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

// (__GLIBC__ comes with the standard headers above.)
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace exact {

struct Worker::Shared {
  struct Job {
    std::uint64_t fill;
    std::shared_ptr<ExactSlot> slot;
    std::unique_ptr<solver::EquationStore> stored;
    int last_stage;
    std::shared_ptr<RunControl> control;
  };

  // Notices of the latest fill only, but every fill's end.
  void Notify(std::uint64_t fill, bool ended) {
    const std::lock_guard lock(mutex);
    if (notify && (ended || fill == fills)) notify(fill, ended);
  }

  mutable std::mutex mutex;
  mutable std::condition_variable idle;
  Worker::Notify notify;
  Worker::Solve solve;
  std::uint64_t fills = 0;
  // The latest fill while it runs, for Cancel and Progress.
  std::shared_ptr<RunControl> control;
  // The slot the latest fill filled, and that fill's number: emptied before
  // another is filled, when asked to, and at the worker's end.
  std::shared_ptr<ExactSlot> filled;
  std::uint64_t filled_by = 0;
  int running = 0;
};

namespace {

using Shared = Worker::Shared;

// A slot's whole results are hundreds of megabytes at N = 99 in many small
// blocks, which glibc keeps for the process unless asked to give them back.
void Empty(ExactSlot& slot, std::uint64_t fill) {
  slot.Empty(fill);
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// Empties a finished fill's slot on a thread of its own: the caller's
// thread never frees the exact side's numbers.
void EmptyOffThread(std::shared_ptr<ExactSlot> slot, std::uint64_t fill) {
  if (!slot) return;
  std::thread([slot = std::move(slot), fill] { Empty(*slot, fill); }).detach();
}

ExactFailure FailureOf(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(std::move(thrown));
  } catch (const std::bad_alloc& failure) {
    return {FailureKind::kOutOfMemory, failure.what()};
  } catch (const std::exception& failure) {
    return {FailureKind::kOther, failure.what()};
  } catch (...) {
    return {FailureKind::kOther, {}};
  }
}

void Fill(Shared& shared, const Shared::Job& job) {
  ExactSlot& slot = *job.slot;
  const std::uint64_t fill = job.fill;
  const solver::EquationStore& stored = *job.stored;
  RunControl& control = *job.control;
  RunControl steps_part(control, 0);
  RunControl solution_part(control, 1);
  const auto notify = [&shared, fill] { shared.Notify(fill, false); };
  steps_part.OnProgress(notify);
  solution_part.OnProgress(notify);
  // The replay and the solution need nothing of each other: side by side,
  // all is in as soon as the longer of them is done.
  std::thread solution([&] {
    // Whichever way the solution ends, this thread is done with it.
    struct CachesFreed {
      ~CachesFreed() { FreeSolverCaches(); }
    } freed;
    try {
      ExactSolution solved = shared.solve(stored, solution_part);
      if (solution_part.Cancelled()) return;
      slot.OfferSolution(fill, std::move(solved));
    } catch (...) {
      const std::exception_ptr thrown = std::current_exception();
      ExactSolution unknown;
      unknown.end = SolutionEnd::kFailed;
      slot.OfferSolution(fill, std::move(unknown));
      slot.OfferFailure(fill, FailureOf(thrown));
    }
    notify();
  });
  int stages = 0;
  try {
    const ExactElimination steps = ExactElimination::Replay(
        stored, steps_part, job.last_stage, [&](const ExactElimination& so_far) {
          slot.OfferSteps(fill, so_far, ++stages);
          notify();
        });
    // The stage starts held: the stored matrix, and one after each stage.
    if (!control.Cancelled()) {
      slot.OfferSteps(fill, steps, steps.StagesDone() ? steps.VarCount() + 1 : stages);
    }
  } catch (...) {
    // What the replay offered before stays; the rest is not known.
    slot.OfferFailure(fill, FailureOf(std::current_exception()));
  }
  // However early it stopped, its part is done: the bar goes on with the
  // solution's alone.
  steps_part.SetProgress(1.0);
  solution.join();
}

void Run(const std::shared_ptr<Shared>& shared, const Shared::Job& job,
         std::shared_ptr<ExactSlot> before, std::uint64_t before_fill) {
  if (before) Empty(*before, before_fill);
  job.slot->Begin(job.fill);
  try {
    Fill(*shared, job);
  } catch (...) {
    // Only a thread that could not be made ends up here.
    job.slot->OfferFailure(job.fill, FailureOf(std::current_exception()));
  }
  // Once the fill is no longer the one under way, nothing cancels it any
  // more: a cancel from then on empties the slot itself, so the slot is
  // emptied whichever way the two meet.
  bool cancelled = false;
  {
    const std::lock_guard lock(shared->mutex);
    if (shared->control == job.control) shared->control.reset();
    cancelled = job.control->Cancelled();
  }
  if (cancelled) {
    Empty(*job.slot, job.fill);
  } else {
    job.slot->End(job.fill);
  }
  shared->Notify(job.fill, true);
  const std::lock_guard lock(shared->mutex);
  --shared->running;
  shared->idle.notify_all();
}

}  // namespace

Worker::Worker(Notify notify, Solve solve) : shared_(std::make_shared<Shared>()) {
  shared_->notify = std::move(notify);
  shared_->solve =
      solve ? std::move(solve) : [](const solver::EquationStore& stored, RunControl& control) {
        return SolveExactly(stored, control);
      };
}

Worker::~Worker() {
  const std::lock_guard lock(shared_->mutex);
  shared_->notify = nullptr;
  if (shared_->control) {
    shared_->control->Cancel();
  } else {
    EmptyOffThread(std::move(shared_->filled), shared_->filled_by);
  }
}

std::uint64_t Worker::Fill(std::shared_ptr<ExactSlot> slot, const solver::EquationStore& stored,
                           int last_stage, std::size_t memory_limit) {
  auto job = std::make_shared<Shared::Job>(
      Shared::Job{0, std::move(slot), std::make_unique<solver::EquationStore>(stored), last_stage,
                  std::make_shared<RunControl>(memory_limit, 2)});
  std::shared_ptr<ExactSlot> before;
  std::uint64_t before_fill = 0;
  {
    const std::lock_guard lock(shared_->mutex);
    job->fill = ++shared_->fills;
    // A fill under way is cancelled and empties its own slot as it ends; a
    // finished one's slot is emptied by the new fill before it begins.
    if (shared_->control) {
      shared_->control->Cancel();
    } else if (shared_->filled != job->slot) {
      before = std::move(shared_->filled);
      before_fill = shared_->filled_by;
    }
    shared_->control = job->control;
    shared_->filled = job->slot;
    shared_->filled_by = job->fill;
    ++shared_->running;
  }
  try {
    std::thread([shared = shared_, job, before, before_fill] {
      Run(shared, *job, before, before_fill);
    }).detach();
  } catch (...) {
    const std::lock_guard lock(shared_->mutex);
    --shared_->running;
    if (shared_->control == job->control) shared_->control.reset();
    throw;
  }
  return job->fill;
}

void Worker::Cancel() {
  const std::lock_guard lock(shared_->mutex);
  if (shared_->control) {
    shared_->control->Cancel();
    return;
  }
  EmptyOffThread(std::move(shared_->filled), shared_->filled_by);
}

double Worker::Progress() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->control ? shared_->control->Progress() : 0.0;
}

void Worker::WaitUntilIdle() const {
  std::unique_lock lock(shared_->mutex);
  shared_->idle.wait(lock, [&] { return shared_->running == 0; });
}

}  // namespace exact
