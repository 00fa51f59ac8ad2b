#include "exact/run_control.h"

namespace exact {

double RunControl::Progress() const {
  if (whole_) return whole_->progress_[static_cast<std::size_t>(part_)].load();
  double sum = 0;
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

bool RunControl::Fits(std::size_t bytes_in_use) const {
  const std::size_t kept = Root().kept_.load(std::memory_order_relaxed);
  return kept <= memory_limit_ && bytes_in_use <= memory_limit_ - kept;
}

}  // namespace exact
