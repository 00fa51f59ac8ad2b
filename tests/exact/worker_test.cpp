// The worker: a run off the caller's thread that can be cancelled, replaced
// by a new one, or dropped while it runs, leaving nothing behind (the
// sanitizer build runs these too).

#include "exact/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "runtime/conversions.h"
#include "runtime/extended.h"

namespace {

// Values of a few digits: the exact numbers grow fast enough with N that a
// run of N = 60 takes long enough (a second) to be caught mid-way.
solver::EquationStore RandomSystem(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> hundredths(-9999, 9999);
  solver::EquationStore store;
  store.VarCount = n;
  const auto value = [&] {
    int v = 0;
    while (v == 0) v = hundredths(random);
    return runtime::StoreDouble(runtime::StrToFloat(std::to_string(v) + "E-2"));
  };
  for (int r = 1; r <= n; ++r) store.oya[r] = value();
  for (int c = 1; c <= n; ++c) {
    for (int r = 1; r <= n; ++r) store.keisuu[c][r] = value();
  }
  return store;
}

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

TEST(Worker, DroppedWhileRunning) {
  const auto start = std::chrono::steady_clock::now();
  {
    exact::Worker worker([] {});
    worker.Start(RandomSystem(60, 5));
    WaitForProgress(worker);
  }
  // Cancelled promptly rather than left to finish.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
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
