#pragma once

// What solve-trace --steps will write, known before it runs: the steps'
// count follows from N and the stage where the 64-bit calculation stops,
// and the exact fractions grow with the stage and with the bits of the
// stored numbers. Fitted to measured runs of few-digit and whole-number
// systems from N = 10 to 99 (within about a fifth of the sizes written).

#include <cstdint>
#include <string>

#include "command_line.h"
#include "solver/equations.h"

namespace tools {

// `stored` as read; `last_stage` the last stage the 64-bit calculation
// begins (N + 1 when it divides the answers).
std::uint64_t EstimatedBytes(const solver::EquationStore& stored, int last_stage,
                             ExactOutput output);

// Runs beyond this are said before they start.
inline constexpr std::uint64_t kBytesWorthSaying = std::uint64_t{1} << 30;

// "46.3 GB", "310 MB".
std::string SizeText(std::uint64_t bytes);

}  // namespace tools
