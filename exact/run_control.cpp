/*
 * Keeps the progress and memory counts of a run whose parts may work on separate threads. The
 * counts lie in atomic slots that the parts share through Root(), so progress is a mean over the
 * parts and the memory limit weighs them together.
 */
#include "exact/run_control.h"

namespace exact {

double RunControl::Progress() const {
  if (whole_) return whole_->progress_[static_cast<std::size_t>(part_)].load();
  double sum = 0;
  // With two parts at 0.5 and 1.0 the whole run stands at 0.75.
  for (int part = 0; part < parts_; ++part) sum += progress_[static_cast<std::size_t>(part)].load();
  return sum / parts_;
}

void RunControl::SetProgress(double fraction) {
  Root().progress_[static_cast<std::size_t>(part_)].store(fraction, std::memory_order_relaxed);
  if (listener_ && fraction - reported_ >= 0.01) {
    reported_ = fraction;
    listener_();
  }
}

void RunControl::Keep(std::size_t bytes) {
  Root().kept_.fetch_add(bytes, std::memory_order_relaxed);
  InUse(0);
}

bool RunControl::Fits(std::size_t bytes_in_use) {
  InUse(bytes_in_use);
  std::size_t held = Kept();
  for (const std::atomic<std::size_t>& part : Root().in_use_) {
    held += part.load(std::memory_order_relaxed);
  }
  return held <= memory_limit_;
}

}  // namespace exact
