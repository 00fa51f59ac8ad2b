#pragma once

// Fingerprints of the x87 unit's outcomes for the first kFingerprintCount
// cases of each operation drawn from seed kFingerprintSeed, as the
// differential test computes them on x86-64 (and checks they are still these).
// A target without the unit matches them by computing the same results.
// They change whenever the operand source does: then take the new values
// from the differential test's failure message.

#include <cstdint>

#include "extended_cases.h"

namespace testing_support {

inline constexpr std::uint64_t kFingerprintSeed = 20261222;
inline constexpr std::uint64_t kFingerprintCount = 1'000'000;

constexpr std::uint64_t X87Fingerprint(Operation operation) {
  switch (operation) {
    case Operation::kMultiply:
      return 0x1344c3c064c615e3;
    case Operation::kDivide:
      return 0x55cd1c157d2c5529;
    case Operation::kSubtract:
      return 0x0b24365a063f6a03;
    case Operation::kStoreDouble:
      return 0xba1a6371fa835dd9;
  }
  return 0;
}

}  // namespace testing_support
