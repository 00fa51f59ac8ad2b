#pragma once

// The exact worker: fills a calculation's exact slot from its stored system
// off the caller's thread, the replay of the steps stage by stage beside
// the exact solution (two threads of the fill's own). Nothing here waits
// for a fill: a new fill cancels the one under way and starts at once, on
// threads of its own, while the old one ends by itself (within a block of
// the solution's work) without publishing anything; a cancel or the
// worker's end only leave word. What a fill made it frees itself, on its
// thread, and gives the freed memory back to the system. No exception
// leaves a fill's threads: what the replay or the solution throws (an
// allocation that fails, above all) ends the exact side early, and the
// slot says why.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "exact/elimination.h"
#include "exact/run_control.h"
#include "exact/slot.h"
#include "exact/solution.h"
#include "solver/equations.h"

namespace exact {

class Worker {
 public:
  // `notify(fill, ended)` is called on the worker's threads, from any of
  // them, when fill `fill` (the number Fill returned), while it is the
  // latest, publishes a stage or the solution or moves on by a percent, and
  // once with `ended` when a fill ends, done, cancelled or replaced (for a
  // fill cancelled before it began, on the thread that cancelled it). It
  // must return quickly and must not call back into the worker. It is
  // never called once the destructor has returned.
  using Notify = std::function<void(std::uint64_t fill, bool ended)>;
  // How a fill finds the solution: SolveExactly (with the condition
  // number) where none is given; a test gives another.
  using Solve = std::function<ExactSolution(const solver::EquationStore&, RunControl&)>;
  explicit Worker(Notify notify = {}, Solve solve = {});
  // Cancels, and returns at once; the fill's threads empty the slot it
  // filled and end by themselves.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Fills `slot` from `stored` (the store as read, copied), no further than
  // stage `last_stage` (the answers only past the last stage), after
  // emptying the slot filled before. Returns the fill's number.
  std::uint64_t Fill(std::shared_ptr<ExactSlot> slot, const solver::EquationStore& stored,
                     int last_stage = ExactElimination::kEveryStage,
                     std::size_t memory_limit = kDefaultMemoryLimit);
  // Stops the fill under way and empties its slot (or the slot filled last).
  void Cancel();
  // From 0 to 1 while filling.
  double Progress() const;
  // Blocks until no fill of this worker runs, the replaced ones included;
  // for a caller with nothing else to do, such as a bench.
  void WaitUntilIdle() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace exact
