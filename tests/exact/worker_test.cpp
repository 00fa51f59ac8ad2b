// The worker: a run off the caller's thread that can be cancelled, replaced
// by a new one, or dropped while it runs, leaving nothing behind (the
// sanitizer build runs these too).

#include "exact/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "random_system.h"

namespace {

using testing_support::RandomSystem;

void WaitForProgress(const exact::Worker& worker) {
  while (worker.Running() && worker.Progress() == 0.0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(Worker, CompletesAndNotifies) {
  std::atomic<int> notified{0};
  exact::Worker worker([&] { ++notified; });
  worker.Start(RandomSystem(12, 1));
  worker.Wait();
  EXPECT_FALSE(worker.Running());
  const auto results = worker.Results();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->steps.Stop().end, exact::ReplayEnd::kComplete);
  EXPECT_EQ(results->solution.rank, 12);
  // The answers of the method agree with the solution of the system.
  for (int r = 1; r <= 12; ++r) {
    EXPECT_EQ(results->steps.Answer(r),
              (*results->solution.solution)[static_cast<unsigned>(r - 1)]);
  }
  EXPECT_GE(notified.load(), 2);
}

TEST(Worker, CancelMidWayLeavesNoResults) {
  exact::Worker worker;
  worker.Start(RandomSystem(60, 2));
  WaitForProgress(worker);
  worker.Cancel();
  worker.Wait();
  EXPECT_FALSE(worker.Running());
  EXPECT_FALSE(worker.Results());
}

TEST(Worker, NewStartReplacesARunningOne) {
  exact::Worker worker;
  worker.Start(RandomSystem(60, 3));
  WaitForProgress(worker);
  const solver::EquationStore second = RandomSystem(5, 4);
  worker.Start(second);
  worker.Wait();
  const auto results = worker.Results();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->steps.VarCount(), 5);
  exact::RunControl control;
  EXPECT_EQ(results->steps.Answer(3), exact::ExactElimination::Replay(second, control).Answer(3));
}

// Dropped mid-way, the worker has waited for both of its threads when its
// destructor returns: none is inside a notification or sends one after it
// (and under the sanitizers none touches what the worker held).
TEST(Worker, DroppedWhileRunningJoinsItsThreads) {
  std::atomic<int> notifying{0};
  std::atomic<bool> dropped{false};
  std::atomic<bool> notified_after_drop{false};
  {
    exact::Worker worker([&] {
      ++notifying;
      if (dropped.load()) notified_after_drop = true;
      --notifying;
    });
    worker.Start(RandomSystem(60, 5));
    WaitForProgress(worker);
    ASSERT_TRUE(worker.Running());
  }
  dropped = true;
  EXPECT_EQ(notifying.load(), 0);
  EXPECT_FALSE(notified_after_drop.load());
}

TEST(Worker, TooLargeEndsWithWhatWasReached) {
  exact::Worker worker;
  worker.Start(RandomSystem(30, 6), 200000);
  worker.Wait();
  const auto results = worker.Results();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->steps.Stop().end, exact::ReplayEnd::kTooLarge);
  EXPECT_TRUE(results->steps.HasPair(1, 2));
}

}  // namespace
