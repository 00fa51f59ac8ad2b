#pragma once

// The runner's input: line 1 is the count text, line 1 + r holds row r of the
// grids as TAB-separated cells (constant term, then the coefficients of
// variables 1, 2, ...). A missing line or cell is an empty cell.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct TraceInput {
  std::string count;
  // rows[r - 1][0] is the constant term of row r, rows[r - 1][c] the
  // coefficient of variable c.
  std::vector<std::vector<std::string>> rows;

  const std::string& Cell(int column, int row) const;
};

// Splits the input; returns an error text instead when it holds more rows or
// cells than the grids can (99 data rows, 99 coefficient columns).
struct ParsedInput {
  std::optional<TraceInput> input;
  std::string error;
};
ParsedInput ParseTraceInput(std::string_view text);

}  // namespace tools
