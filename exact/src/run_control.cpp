/*
 * Maps a part's fraction onto the whole run and calls the listener after steps of at least 0.01.
 */
#include "exact/run_control.h"

namespace exact {

void RunControl::SetProgress(double fraction) {
  const double progress = part_start_ + part_share_ * fraction;
  progress_.store(progress, std::memory_order_relaxed);
  if (listener_ && progress - reported_ >= 0.01) {
    reported_ = progress;
    listener_();
  }
}

}  // namespace exact
