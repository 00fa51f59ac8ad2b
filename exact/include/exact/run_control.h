#pragma once

// What a caller holds over an exact calculation that may run long on
// another thread: a way to cancel it, its progress, and a memory bound past
// which it gives up instead of growing without end.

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
  explicit RunControl(std::size_t memory_limit = kDefaultMemoryLimit)
      : memory_limit_(memory_limit) {}

  // Any thread may cancel, or read the progress, while the calculation runs.
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
  double Progress() const { return progress_.load(std::memory_order_relaxed); }

  // For the calculation: its progress from 0 to 1 within the part of the
  // whole that SetPart gave (all of it unless told otherwise).
  void SetPart(double start, double share) {
    part_start_ = start;
    part_share_ = share;
  }
  void SetProgress(double fraction);
  // Called on the calculation's thread whenever the progress has moved on by
  // a percent; it must return quickly.
  void OnProgress(std::function<void()> listener) { listener_ = std::move(listener); }
  // Bytes kept for the caller (the results so far) and whether so many more,
  // in use for the moment, still fit beside them.
  void Keep(std::size_t bytes) { kept_ += bytes; }
  bool Fits(std::size_t bytes_in_use) const {
    return kept_ <= memory_limit_ && bytes_in_use <= memory_limit_ - kept_;
  }
  std::size_t MemoryLimit() const { return memory_limit_; }

 private:
  std::size_t memory_limit_;
  std::size_t kept_ = 0;
  double part_start_ = 0.0;
  double part_share_ = 1.0;
  double reported_ = 0.0;
  std::function<void()> listener_;
  std::atomic<bool> cancelled_{false};
  std::atomic<double> progress_{0.0};
};

}  // namespace exact
