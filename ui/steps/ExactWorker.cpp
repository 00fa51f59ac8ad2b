#include "steps/ExactWorker.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// (__GLIBC__ comes with the standard headers above.)
#if defined(__GLIBC__)
#include <malloc.h>
#endif

struct ExactWorker::Shared {
  struct Job {
    std::uint64_t fill;
    std::shared_ptr<ExactSlot> slot;
    std::unique_ptr<solver::EquationStore> stored;
    int last_stage;
    std::size_t memory_limit;
  };

  void Notify(std::uint64_t fill, bool ended) {
    const std::lock_guard lock(mutex);
    if (notify) notify(fill, ended);
  }

  std::mutex mutex;
  std::condition_variable wake;
  ExactWorker::Notify notify;
  std::uint64_t fills = 0;
  std::optional<Job> next;
  // The fill under way, for Cancel and Progress.
  std::shared_ptr<exact::RunControl> control;
  bool cancel = false;
  bool quit = false;
};

namespace {

using Shared = ExactWorker::Shared;

// A slot's whole results are hundreds of megabytes at N = 99 in many small
// blocks, which glibc keeps for the process unless asked to give them back.
void Empty(ExactSlot& slot) {
  slot.Empty();
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void Fill(Shared& shared, const Shared::Job& job, const std::shared_ptr<exact::RunControl>& control) {
  ExactSlot& slot = *job.slot;
  slot.Begin();
  const solver::EquationStore& stored = *job.stored;
  exact::RunControl steps_part(*control, 0);
  exact::RunControl solution_part(*control, 1);
  const auto notify = [&shared, &job] { shared.Notify(job.fill, false); };
  steps_part.OnProgress(notify);
  solution_part.OnProgress(notify);
  // The replay and the solution need nothing of each other and cost about
  // the same: side by side, all is in about half the time.
  exact::ExactSolution solved;
  std::thread solution([&] {
    solved = exact::SolveExactly(stored, solution_part);
    if (solution_part.Cancelled()) return;
    slot.OfferSolution(solved);
    notify();
  });
  int stages = 0;
  exact::ExactElimination steps = exact::ExactElimination::Replay(
      stored, steps_part, job.last_stage, [&](const exact::ExactElimination& so_far) {
        slot.OfferSteps(so_far, ++stages);
        notify();
      });
  // However early it stopped, its part is done: the bar goes on with the
  // solution's alone.
  steps_part.SetProgress(1.0);
  // Why the answers are wrong: its 64-bit part, beside the solution, costs
  // less than the replay before it.
  auto diagnosis =
      std::make_shared<exact::AnswerDiagnosis>(exact::DiagnoseAnswers(stored, steps, steps_part));
  solution.join();
  if (control->Cancelled()) return;
  exact::CheckAgainstSolution(*diagnosis, stored, solved);
  // The stage starts held: the stored matrix, and one after each stage.
  slot.OfferSteps(steps, steps.StagesDone() ? steps.VarCount() + 1 : stages);
  slot.OfferDiagnosis(std::move(diagnosis));
  slot.End();
}

void Loop(const std::shared_ptr<Shared>& shared) {
  // The slot last filled, which the worker empties before it fills
  // another, and when asked to, and at its end.
  std::shared_ptr<ExactSlot> filled;
  for (;;) {
    std::optional<Shared::Job> job;
    std::shared_ptr<exact::RunControl> control;
    bool empty = false;
    bool quit = false;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->quit || shared->cancel || shared->next; });
      quit = shared->quit;
      empty = quit || shared->cancel;
      shared->cancel = false;
      if (!shared->quit && shared->next) {
        job = std::move(shared->next);
        shared->next.reset();
        control = std::make_shared<exact::RunControl>(job->memory_limit, 2);
      }
      shared->control = control;
    }
    if (filled && (empty || job)) {
      Empty(*filled);
      filled.reset();
    }
    if (!job) {
      if (quit) return;
      continue;
    }
    filled = job->slot;
    Fill(*shared, *job, control);
    if (control->Cancelled()) Empty(*filled);
    shared->Notify(job->fill, true);
  }
}

}  // namespace

ExactWorker::ExactWorker(Notify notify) : shared_(std::make_shared<Shared>()) {
  shared_->notify = std::move(notify);
  std::thread([shared = shared_] { Loop(shared); }).detach();
}

ExactWorker::~ExactWorker() {
  const std::lock_guard lock(shared_->mutex);
  shared_->notify = nullptr;
  shared_->quit = true;
  shared_->next.reset();
  if (shared_->control) shared_->control->Cancel();
  shared_->wake.notify_one();
}

std::uint64_t ExactWorker::Fill(std::shared_ptr<ExactSlot> slot,
                                const solver::EquationStore& stored, int last_stage,
                                std::size_t memory_limit) {
  auto copy = std::make_unique<solver::EquationStore>(stored);
  const std::lock_guard lock(shared_->mutex);
  // A fill not yet begun is replaced unheard of: its caller asked for the new one.
  const std::uint64_t fill = ++shared_->fills;
  shared_->next = Shared::Job{fill, std::move(slot), std::move(copy), last_stage, memory_limit};
  shared_->cancel = false;
  if (shared_->control) shared_->control->Cancel();
  shared_->wake.notify_one();
  return fill;
}

void ExactWorker::Cancel() {
  const std::lock_guard lock(shared_->mutex);
  if (shared_->next && shared_->notify) shared_->notify(shared_->next->fill, true);
  shared_->next.reset();
  shared_->cancel = true;
  if (shared_->control) shared_->control->Cancel();
  shared_->wake.notify_one();
}

double ExactWorker::Progress() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->control ? shared_->control->Progress() : 0.0;
}
