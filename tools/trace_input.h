#pragma once

// The runner's input, a system file (files/system_file.h): line 1 is the
// count text, line 1 + r holds row r of the grids as TAB-separated cells
// (constant term, then the coefficients of variables 1, 2, ...). A missing
// line or cell is an empty cell.

#include <optional>
#include <string>
#include <string_view>

#include "files/system_file.h"
#include "solver/equations.h"
#include "solver/steps.h"

namespace tools {

using TraceInput = files::SystemText;

// Reads the input; returns an error text instead when it holds more rows or
// cells than the grids can (99 data rows, 99 coefficient columns) or cannot
// be read.
struct ParsedInput {
  std::optional<TraceInput> input;
  std::string error;
};
ParsedInput ParseTraceInput(std::string_view text);

// How far the 64-bit calculation goes on the input, run without a word of
// output (it takes milliseconds): the store as the first stage begins
// (everything as read; nothing when the reading fails or N <= 0), the last
// stage begun (N + 1 once the answers are divided), and where it failed.
struct InputReach {
  std::optional<solver::EquationStore> stored;
  int last_stage = 0;
  std::optional<solver::StepPlace> failed_at;
};
InputReach ReachOf(const TraceInput& input);

}  // namespace tools
