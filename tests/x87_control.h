#pragma once

// The x87 unit's precision and rounding, set for one scope of a test and then
// given back as they were (x86-64 with glibc only; the program itself never
// touches the unit).

#include <fpu_control.h>

namespace testing_support {

class ScopedX87Control {
 public:
  // precision: _FPU_EXTENDED (64-bit significand) or _FPU_DOUBLE (53 bits).
  explicit ScopedX87Control(fpu_control_t precision) {
    _FPU_GETCW(saved_);
    fpu_control_t wanted = (saved_ & ~fpu_control_t{0xF00}) | precision | _FPU_RC_NEAREST;
    _FPU_SETCW(wanted);
  }
  ScopedX87Control(const ScopedX87Control&) = delete;
  ScopedX87Control& operator=(const ScopedX87Control&) = delete;
  ~ScopedX87Control() { _FPU_SETCW(saved_); }

  fpu_control_t saved() const { return saved_; }

 private:
  fpu_control_t saved_ = 0;
};

}  // namespace testing_support
