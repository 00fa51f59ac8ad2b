#pragma once

// What a caller holds over an exact calculation that may run long on
// another thread: a way to cancel it, its progress, and a memory bound past
// which it gives up instead of growing without end. Calculations run side
// by side each take a part of one whole: cancelled with it, their memory
// counted together, their progress its mean.

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <utility>

namespace exact {

// The numbers of a large system can grow without a practical end; about 1 GB
// is what a desktop spares without paging.
inline constexpr std::size_t kDefaultMemoryLimit = std::size_t{1} << 30;

class RunControl {
 public:
  static constexpr int kMostParts = 2;

  explicit RunControl(std::size_t memory_limit = kDefaultMemoryLimit, int parts = 1)
      : memory_limit_(memory_limit), parts_(parts) {}
  // Part `part` (0 .. the whole's parts - 1) of `whole`, which outlives it.
  RunControl(RunControl& whole, int part)
      : memory_limit_(whole.memory_limit_), whole_(&whole), part_(part) {}
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  // Any thread may cancel, or read the progress (0 to 1), while it runs.
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool Cancelled() const {
    return cancelled_.load(std::memory_order_relaxed) || (whole_ && whole_->Cancelled());
  }
  double Progress() const;

  // For the calculation: its own progress from 0 to 1.
  void SetProgress(double fraction);
  // Called on the calculation's thread whenever its progress has moved on by
  // a percent; it must return quickly.
  void OnProgress(std::function<void()> listener) { listener_ = std::move(listener); }
  // Bytes kept for the caller (the results so far), which the part held in
  // use until now.
  void Keep(std::size_t bytes);
  // The bytes the part holds for the moment, and whether they still fit
  // beside everything kept and what the other parts hold for the moment.
  bool Fits(std::size_t bytes_in_use);
  // The part holds nothing more for the moment.
  void Release() { InUse(0); }
  // All bytes kept by the whole so far.
  std::size_t Kept() const { return Root().kept_.load(std::memory_order_relaxed); }

 private:
  RunControl& Root() { return whole_ ? *whole_ : *this; }
  const RunControl& Root() const { return whole_ ? *whole_ : *this; }
  std::atomic<std::size_t>& InUseOfPart() {
    return Root().in_use_[static_cast<std::size_t>(part_)];
  }
  void InUse(std::size_t bytes) { InUseOfPart().store(bytes, std::memory_order_relaxed); }

  std::size_t memory_limit_;
  RunControl* whole_ = nullptr;
  int part_ = 0;
  int parts_ = 1;
  double reported_ = 0.0;
  std::function<void()> listener_;
  std::atomic<std::size_t> kept_{0};
  std::array<std::atomic<std::size_t>, kMostParts> in_use_{};
  std::atomic<bool> cancelled_{false};
  std::array<std::atomic<double>, kMostParts> progress_{};
};

}  // namespace exact
