#pragma once

// FLINT keeps caches of its own for each thread that uses it, which a thread
// that ends leaves behind unless it lets them go. A thread that solves
// exactly holds one of these for its whole run.

#include <flint/flint.h>

namespace exact {

struct ThreadCaches {
  ThreadCaches() = default;
  ThreadCaches(const ThreadCaches&) = delete;
  ThreadCaches& operator=(const ThreadCaches&) = delete;
  ~ThreadCaches() { flint_cleanup(); }
};

}  // namespace exact
