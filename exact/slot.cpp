#include "exact/slot.h"

#include <utility>

namespace exact {

ExactSlot::State ExactSlot::Current() const {
  const std::lock_guard lock(mutex_);
  return accepted_.state;
}

std::shared_ptr<const ExactResults> ExactSlot::Latest() const {
  const std::lock_guard lock(mutex_);
  return accepted_.results;
}

std::shared_ptr<const ExactResults> ExactSlot::Finished() const {
  const std::lock_guard lock(mutex_);
  return accepted_.state == State::kDone ? accepted_.results : nullptr;
}

int ExactSlot::StagesReady() const {
  const std::lock_guard lock(mutex_);
  return accepted_.stages_ready;
}

bool ExactSlot::SolutionReady() const {
  const std::lock_guard lock(mutex_);
  return accepted_.solution_ready;
}

// The snapshot let go of here shares its matrices with the one taken up, so
// that freeing it frees next to nothing on the reader's thread.
void ExactSlot::Accept() {
  Snapshot replaced;
  const std::lock_guard lock(mutex_);
  replaced = std::exchange(accepted_, offered_);
}

void ExactSlot::Begin(std::uint64_t fill) {
  Snapshot replaced;
  const std::lock_guard lock(mutex_);
  // A replaced fill's thread may come to begin after its successor's has.
  if (fill < fill_) return;
  fill_ = fill;
  replaced = std::exchange(offered_, Snapshot{nullptr, State::kFilling, 0, false});
}

// A snapshot carries what came in before along, so that a reader finds the
// replay and the solution in one; they offer theirs from threads of their
// own, each taking the other's part under the lock. The results replaced
// are freed once the lock is let go of, on the worker's thread.
template <typename Change>
void ExactSlot::Offer(std::uint64_t fill, Change change) {
  std::shared_ptr<const ExactResults> replaced;
  const std::lock_guard lock(mutex_);
  if (fill != fill_ || offered_.state != State::kFilling) return;
  auto results =
      std::make_shared<ExactResults>(offered_.results ? *offered_.results : ExactResults{});
  change(*results);
  replaced = std::exchange(offered_.results, std::move(results));
}

void ExactSlot::OfferSteps(std::uint64_t fill, const ExactElimination& steps, int stages_ready) {
  Offer(fill, [&](ExactResults& results) {
    results.steps = steps;
    offered_.stages_ready = stages_ready;
  });
}

void ExactSlot::OfferSolution(std::uint64_t fill, ExactSolution solution) {
  Offer(fill, [&](ExactResults& results) {
    results.solution = std::move(solution);
    offered_.solution_ready = true;
  });
}

void ExactSlot::OfferFailure(std::uint64_t fill, ExactFailure failure) {
  Offer(fill, [&](ExactResults& results) { results.failure = std::move(failure); });
}

void ExactSlot::End(std::uint64_t fill) {
  const std::lock_guard lock(mutex_);
  if (fill == fill_ && offered_.state == State::kFilling) offered_.state = State::kDone;
}

void ExactSlot::Empty(std::uint64_t fill) {
  Snapshot offered;
  Snapshot accepted;
  const std::lock_guard lock(mutex_);
  if (fill != fill_) return;
  offered = std::exchange(offered_, Snapshot{});
  accepted = std::exchange(accepted_, Snapshot{});
}

}  // namespace exact
