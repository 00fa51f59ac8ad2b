// The worker: fills off the caller's thread that can be cancelled, replaced
// by a new one or dropped while they run, leaving nothing behind (the
// sanitizer build runs these too), and that never let an exception out.

#include "exact/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>

#include "case_name.h"
#include "random_system.h"

namespace {

using testing_support::RandomSystem;
using namespace std::chrono_literals;

// What the worker's notices said, for the test's thread to wait on.
class Notices {
 public:
  exact::Worker::Notify Listener() {
    return [this](std::uint64_t fill, bool ended) {
      const std::lock_guard lock(mutex_);
      (ended ? ended_ : progressed_).insert(fill);
      changed_.notify_all();
    };
  }
  bool WaitForEnd(std::uint64_t fill, std::chrono::seconds longest = 60s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, longest, [&] { return ended_.count(fill) > 0; });
  }
  bool WaitForProgress(std::uint64_t fill) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 60s, [&] { return progressed_.count(fill) > 0; });
  }
  bool Progressed(std::uint64_t fill) const {
    const std::lock_guard lock(mutex_);
    return progressed_.count(fill) > 0;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::uint64_t> progressed_;
  std::set<std::uint64_t> ended_;
};

TEST(Worker, FillsTheSlotAndNotifies) {
  Notices notices;
  exact::Worker worker(notices.Listener());
  const auto slot = std::make_shared<exact::ExactSlot>();
  const std::uint64_t fill = worker.Fill(slot, RandomSystem(12, 1));
  ASSERT_TRUE(notices.WaitForEnd(fill));
  EXPECT_TRUE(notices.Progressed(fill));
  slot->Accept();
  const auto results = slot->Finished();
  ASSERT_TRUE(results);
  EXPECT_EQ(slot->StagesReady(), 13);
  EXPECT_EQ(results->steps.Stop().end, exact::ReplayEnd::kComplete);
  EXPECT_EQ(results->solution.rank, 12);
  EXPECT_EQ(results->failure.kind, exact::FailureKind::kNone);
  // The answers of the method agree with the solution of the system.
  for (int r = 1; r <= 12; ++r) {
    EXPECT_EQ(results->steps.Answer(r),
              (*results->solution.solution)[static_cast<unsigned>(r - 1)]);
  }
}

TEST(Worker, CancelMidWayEmptiesTheSlot) {
  Notices notices;
  exact::Worker worker(notices.Listener());
  const auto slot = std::make_shared<exact::ExactSlot>();
  const std::uint64_t fill = worker.Fill(slot, RandomSystem(60, 2));
  ASSERT_TRUE(notices.WaitForProgress(fill));
  worker.Cancel();
  ASSERT_TRUE(notices.WaitForEnd(fill));
  slot->Accept();
  EXPECT_FALSE(slot->Latest());
  EXPECT_EQ(slot->Current(), exact::ExactSlot::State::kEmpty);
}

// A solution that no cancel can interrupt, as a library's solver is within
// one call: that of a system of kHeldCount variables returns only once the
// test lets it.
constexpr int kHeldCount = 8;

struct HeldSolve {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();

  exact::Worker::Solve Solve() {
    return [this](const solver::EquationStore& stored, exact::RunControl& control) {
      if (stored.VarCount == kHeldCount) released.wait();
      return exact::SolveExactly(stored, control);
    };
  }
};

// The new fill begins at once and ends while the old one is still held in
// its solution; the old one, let go of afterwards, publishes nothing and
// empties its slot.
TEST(Worker, NewFillDoesNotWaitForTheOneItReplaces) {
  HeldSolve held;
  Notices notices;
  exact::Worker worker(notices.Listener(), held.Solve());
  const auto first = std::make_shared<exact::ExactSlot>();
  const auto second = std::make_shared<exact::ExactSlot>();
  const std::uint64_t old_fill = worker.Fill(first, RandomSystem(kHeldCount, 3));
  const solver::EquationStore stored = RandomSystem(5, 4);
  const std::uint64_t new_fill = worker.Fill(second, stored);
  const bool new_one_ended = notices.WaitForEnd(new_fill, 20s);
  held.release.set_value();
  ASSERT_TRUE(new_one_ended) << "the new fill waited for the old one";
  worker.WaitUntilIdle();
  ASSERT_TRUE(notices.WaitForEnd(old_fill));
  second->Accept();
  ASSERT_TRUE(second->Finished());
  EXPECT_EQ(second->Finished()->steps.VarCount(), 5);
  exact::RunControl control;
  EXPECT_EQ(second->Finished()->steps.Answer(3),
            exact::ExactElimination::Replay(stored, control).Answer(3));
  first->Accept();
  EXPECT_FALSE(first->Latest());
}

// The same when both fills are of one slot: the replaced fill, ending
// late, neither publishes into it nor empties its successor's results.
TEST(Worker, ReplacedFillLeavesTheSameSlotToItsSuccessor) {
  HeldSolve held;
  Notices notices;
  exact::Worker worker(notices.Listener(), held.Solve());
  const auto slot = std::make_shared<exact::ExactSlot>();
  worker.Fill(slot, RandomSystem(kHeldCount, 5));
  const std::uint64_t new_fill = worker.Fill(slot, RandomSystem(4, 6));
  ASSERT_TRUE(notices.WaitForEnd(new_fill, 20s));
  held.release.set_value();
  worker.WaitUntilIdle();
  slot->Accept();
  ASSERT_TRUE(slot->Finished());
  EXPECT_EQ(slot->Finished()->steps.VarCount(), 4);
  EXPECT_EQ(slot->Finished()->solution.rank, 4);
}

// What the solution throws ends the exact side's solution as unknown, with
// what it said; the replay beside it is untouched.
struct ThrowCase {
  const char* name;
  void (*thrower)();
  exact::FailureKind kind;
  const char* what;
};

class ThrownOnTheWorker : public testing::TestWithParam<ThrowCase> {};

TEST_P(ThrownOnTheWorker, EndsTheSolutionAsUnknown) {
  Notices notices;
  exact::Worker worker(
      notices.Listener(),
      [](const solver::EquationStore&, exact::RunControl&) -> exact::ExactSolution {
        GetParam().thrower();
        return {};
      });
  const auto slot = std::make_shared<exact::ExactSlot>();
  const std::uint64_t fill = worker.Fill(slot, RandomSystem(6, 7));
  ASSERT_TRUE(notices.WaitForEnd(fill));
  slot->Accept();
  const auto results = slot->Finished();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->solution.end, exact::SolutionEnd::kFailed);
  EXPECT_FALSE(results->solution.solution);
  EXPECT_EQ(results->failure.kind, GetParam().kind);
  EXPECT_EQ(results->failure.what, GetParam().what);
  EXPECT_EQ(results->steps.Stop().end, exact::ReplayEnd::kComplete);
  EXPECT_TRUE(results->steps.HasAnswer(6));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThrownOnTheWorker,
    testing::Values(ThrowCase{"out_of_memory", [] { throw std::bad_alloc(); },
                              exact::FailureKind::kOutOfMemory, "std::bad_alloc"},
                    ThrowCase{"anything_else", [] { throw std::runtime_error("broken"); },
                              exact::FailureKind::kOther, "broken"}),
    testing_support::CaseName());

// Dropped mid-way, the worker sends no notice once its destructor has
// returned, and its fill empties the slot on its way out (under the
// sanitizers, without touching what the worker held).
TEST(Worker, DroppedWhileRunningNotifiesNoMoreAndEmptiesItsSlot) {
  std::atomic<bool> dropped{false};
  std::atomic<bool> notified_after_drop{false};
  std::atomic<bool> progressed{false};
  const auto slot = std::make_shared<exact::ExactSlot>();
  {
    exact::Worker worker([&](std::uint64_t, bool) {
      if (dropped.load()) notified_after_drop = true;
      progressed = true;
    });
    worker.Fill(slot, RandomSystem(60, 8));
    while (!progressed.load()) std::this_thread::sleep_for(1ms);
    dropped = true;
  }
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  slot->Accept();
  while (slot->Latest() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
    slot->Accept();
  }
  EXPECT_FALSE(slot->Latest());
  EXPECT_FALSE(notified_after_drop.load());
}

TEST(Worker, TooLargeEndsWithWhatWasReached) {
  Notices notices;
  exact::Worker worker(notices.Listener());
  const auto slot = std::make_shared<exact::ExactSlot>();
  const std::uint64_t fill =
      worker.Fill(slot, RandomSystem(30, 9), exact::ExactElimination::kEveryStage, 200000);
  ASSERT_TRUE(notices.WaitForEnd(fill));
  slot->Accept();
  const auto results = slot->Finished();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->steps.Stop().end, exact::ReplayEnd::kTooLarge);
  EXPECT_TRUE(results->steps.HasPair(1, 2));
}

}  // namespace
