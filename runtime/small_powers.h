#pragma once

// The powers of five and ten that fit 64 bits, for the short paths of number
// reading and writing.

#include <array>
#include <cstdint>

namespace runtime {

template <std::uint64_t kBase, int kCount>
constexpr std::array<std::uint64_t, kCount> SmallPowers() {
  std::array<std::uint64_t, kCount> powers{};
  std::uint64_t power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= kBase;
  }
  return powers;
}

inline constexpr auto kPowersOf5 = SmallPowers<5, 28>();    // 5^27 < 2^63
inline constexpr auto kPowersOf10 = SmallPowers<10, 20>();  // 10^19 < 2^64

}  // namespace runtime
