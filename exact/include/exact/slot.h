#pragma once

// The part of a calculation that fills in after it is published: its exact
// results, which the exact worker makes stage by stage on its own threads.
// The worker offers each stage as it is ready; the reader's thread takes it
// up when the worker's notice arrives, so that everything shown at one
// moment is of one snapshot, which no later stage changes. The results are
// freed where the worker empties the slot, on its thread, never by a
// reader letting go of them.
//
// Every offer carries the number of the fill that makes it: a fill that a
// newer one of the same slot replaced may still be ending on its threads,
// and what it offers or empties then is ignored, so a replaced fill never
// publishes and never empties its successor's results.

#include <cstdint>
#include <memory>
#include <mutex>

#include "exact/results.h"

namespace exact {

class ExactSlot {
 public:
  enum class State {
    kEmpty,    // not started, cancelled, or emptied
    kFilling,  // the worker is at it
    kDone,     // complete, or as far as the 64-bit run or the memory bound let it go
  };

  // What the reader's thread has taken up.
  State Current() const;
  // The replay as far as it has gone, with the solution once SolutionReady;
  // nothing when empty.
  std::shared_ptr<const ExactResults> Latest() const;
  // The same once the slot is done, else nothing.
  std::shared_ptr<const ExactResults> Finished() const;
  // Stage starts held: stage i's steps can be shown once this is i or more.
  int StagesReady() const;
  bool SolutionReady() const;

  // On the reader's thread, at the worker's notice: takes up what the
  // worker has offered.
  void Accept();

  // For the worker, on its threads, by fill `fill` (numbered upwards, a
  // later fill higher). What they replace is freed there. Begin makes
  // `fill` the slot's one fill from then on, unless a later one began.
  void Begin(std::uint64_t fill);
  void OfferSteps(std::uint64_t fill, const ExactElimination& steps, int stages_ready);
  void OfferSolution(std::uint64_t fill, ExactSolution solution);
  void OfferFailure(std::uint64_t fill, ExactFailure failure);
  void End(std::uint64_t fill);
  // Also drops what the reader's thread took up.
  void Empty(std::uint64_t fill);

 private:
  struct Snapshot {
    std::shared_ptr<const ExactResults> results;
    State state = State::kEmpty;
    int stages_ready = 0;
    bool solution_ready = false;
  };

  // A copy of the offered results with `change` made to it, for fill
  // `fill` alone; the caller holds the lock.
  template <typename Change>
  void Offer(std::uint64_t fill, Change change);

  mutable std::mutex mutex_;
  std::uint64_t fill_ = 0;
  Snapshot offered_;
  Snapshot accepted_;
};

}  // namespace exact
