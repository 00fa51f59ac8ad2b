#pragma once

// The part of a calculation that fills in after it is published: its exact
// results, which the exact worker makes stage by stage on its own thread.
// The worker offers each stage as it is ready; the window's thread takes it
// up when the worker's notice arrives, so that everything the views show at
// one moment is of one snapshot, which no later stage changes. The results
// are freed where the worker empties the slot, on its thread, never by a
// view letting go of them.

#include <memory>
#include <mutex>

#include "exact/elimination.h"
#include "exact/solution.h"
#include "exact/worker.h"

class ExactSlot {
 public:
  enum class State {
    kEmpty,    // not started, cancelled, or emptied
    kFilling,  // the worker is at it
    kDone,     // complete, or as far as the 64-bit run or the memory bound let it go
  };

  // What the window's thread has taken up.
  State Current() const;
  // The replay as far as it has gone, with the solution once SolutionReady;
  // nothing when empty.
  std::shared_ptr<const exact::ExactResults> Latest() const;
  // The same once the slot is done, else nothing.
  std::shared_ptr<const exact::ExactResults> Finished() const;
  // Stage starts held: stage i's steps can be shown once this is i or more.
  int StagesReady() const;
  bool SolutionReady() const;

  // On the window's thread, at the worker's notice: takes up what the
  // worker has offered.
  void Accept();

  // For the worker, on its threads. What they replace is freed there.
  void Begin();
  void OfferSteps(const exact::ExactElimination& steps, int stages_ready);
  void OfferSolution(exact::ExactSolution solution);
  // Once the steps and the solution are both offered.
  void OfferDiagnosis(std::shared_ptr<const exact::AnswerDiagnosis> diagnosis);
  void End();
  // Also drops what the window's thread took up.
  void Empty();

 private:
  struct Snapshot {
    std::shared_ptr<const exact::ExactResults> results;
    State state = State::kEmpty;
    int stages_ready = 0;
    bool solution_ready = false;
  };

  mutable std::mutex mutex_;
  Snapshot offered_;
  Snapshot accepted_;
};
