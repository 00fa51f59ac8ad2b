#pragma once

// The runner's input, a system file (files/system_file.h): line 1 is the
// count text, line 1 + r holds row r of the grids as TAB-separated cells
// (constant term, then the coefficients of variables 1, 2, ...). A missing
// line or cell is an empty cell.

#include <optional>
#include <string>
#include <string_view>

#include "files/system_file.h"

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

}  // namespace tools
