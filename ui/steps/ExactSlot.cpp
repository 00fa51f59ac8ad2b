#include "steps/ExactSlot.h"

#include <utility>

ExactSlot::State ExactSlot::Current() const {
  const std::lock_guard lock(mutex_);
  return accepted_.state;
}

std::shared_ptr<const exact::ExactResults> ExactSlot::Latest() const {
  const std::lock_guard lock(mutex_);
  return accepted_.results;
}

std::shared_ptr<const exact::ExactResults> ExactSlot::Finished() const {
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
// that freeing it frees next to nothing on the window's thread.
void ExactSlot::Accept() {
  Snapshot replaced;
  const std::lock_guard lock(mutex_);
  replaced = std::exchange(accepted_, offered_);
}

void ExactSlot::Begin() {
  Snapshot replaced;
  const std::lock_guard lock(mutex_);
  replaced = std::exchange(offered_, Snapshot{nullptr, State::kFilling, 0, false});
}

// A snapshot carries the solution made so far along, so that a reader
// finds both in one; the replay and the solution offer theirs from threads
// of their own, each taking the other's part under the lock.
void ExactSlot::OfferSteps(const exact::ExactElimination& steps, int stages_ready) {
  auto results = std::make_shared<exact::ExactResults>();
  results->steps = steps;
  std::shared_ptr<const exact::ExactResults> replaced;
  const std::lock_guard lock(mutex_);
  if (offered_.results && offered_.solution_ready) results->solution = offered_.results->solution;
  replaced = std::exchange(offered_.results, std::move(results));
  offered_.stages_ready = stages_ready;
}

void ExactSlot::OfferSolution(exact::ExactSolution solution) {
  auto results = std::make_shared<exact::ExactResults>();
  results->solution = std::move(solution);
  std::shared_ptr<const exact::ExactResults> replaced;
  const std::lock_guard lock(mutex_);
  if (offered_.results) results->steps = offered_.results->steps;
  replaced = std::exchange(offered_.results, std::move(results));
  offered_.solution_ready = true;
}

void ExactSlot::OfferDiagnosis(std::shared_ptr<const exact::AnswerDiagnosis> diagnosis) {
  auto results = std::make_shared<exact::ExactResults>();
  results->diagnosis = std::move(diagnosis);
  std::shared_ptr<const exact::ExactResults> replaced;
  const std::lock_guard lock(mutex_);
  if (offered_.results) {
    results->steps = offered_.results->steps;
    results->solution = offered_.results->solution;
  }
  replaced = std::exchange(offered_.results, std::move(results));
}

void ExactSlot::End() {
  const std::lock_guard lock(mutex_);
  offered_.state = State::kDone;
}

void ExactSlot::Empty() {
  Snapshot offered;
  Snapshot accepted;
  const std::lock_guard lock(mutex_);
  offered = std::exchange(offered_, Snapshot{});
  accepted = std::exchange(accepted_, Snapshot{});
}
