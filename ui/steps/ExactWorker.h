#pragma once

// The window's exact worker: one thread for the life of the window that
// fills a calculation's exact slot, stage by stage, with the replay beside
// the exact solution. Nothing here waits for it: a new fill, a cancel or
// the worker's end only leave word and wake it, and the thread
// lets go of its own state when it ends. What it made it frees itself, on
// its thread, and gives the freed memory back to the system.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "exact/run_control.h"
#include "solver/equations.h"
#include "steps/ExactSlot.h"

class ExactWorker {
 public:
  // `notify(fill, ended)` is called on the worker's threads, from either of
  // them, when fill `fill` (the number Fill returned) publishes a stage or
  // the solution or moves on by a percent, and once with `ended` when it
  // ends, done or cancelled (for a fill cancelled before it began, on the
  // thread that cancelled it). It must return quickly and must not call
  // back into the worker. It is never called once the destructor has
  // returned.
  using Notify = std::function<void(std::uint64_t fill, bool ended)>;
  explicit ExactWorker(Notify notify = {});
  // Cancels, and returns at once; the thread empties the slot it filled and
  // ends by itself.
  ~ExactWorker();
  ExactWorker(const ExactWorker&) = delete;
  ExactWorker& operator=(const ExactWorker&) = delete;

  // Fills `slot` from `stored` (the store as read, copied), no further than
  // stage `last_stage` (the answers only past the last stage), after
  // emptying the slot it filled before. Returns the fill's number.
  std::uint64_t Fill(std::shared_ptr<ExactSlot> slot, const solver::EquationStore& stored,
            int last_stage = exact::ExactElimination::kEveryStage,
            std::size_t memory_limit = exact::kDefaultMemoryLimit);
  // Stops the fill under way and empties its slot.
  void Cancel();
  // From 0 to 1 while filling.
  double Progress() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};
