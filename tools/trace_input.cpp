#include "trace_input.h"

#include "solver/controls.h"

namespace tools {

namespace {

const std::string kEmptyCell;

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

const std::string& TraceInput::Cell(int column, int row) const {
  if (row < 1 || static_cast<std::size_t>(row) > rows.size()) return kEmptyCell;
  const std::vector<std::string>& cells = rows[static_cast<std::size_t>(row - 1)];
  if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) return kEmptyCell;
  return cells[static_cast<std::size_t>(column)];
}

ParsedInput ParseTraceInput(std::string_view text) {
  // A final newline ends the last line; it does not start another one.
  if (text.ends_with('\n')) text.remove_suffix(1);
  std::vector<std::string_view> lines = Split(text, '\n');
  if (text.empty()) lines.clear();

  ParsedInput parsed;
  if (lines.size() > static_cast<std::size_t>(solver::kGridRows) + 1) {
    parsed.error = "input has " + std::to_string(lines.size() - 1) + " rows; the grids hold " +
                   std::to_string(solver::kGridRows);
    return parsed;
  }
  TraceInput input;
  if (!lines.empty()) input.count = lines[0];
  for (std::size_t r = 1; r < lines.size(); ++r) {
    std::vector<std::string>& cells = input.rows.emplace_back();
    for (std::string_view cell : Split(lines[r], '\t')) cells.emplace_back(cell);
    if (cells.size() > static_cast<std::size_t>(solver::kGridColumns) + 1) {
      parsed.error = "row " + std::to_string(r) + " has " + std::to_string(cells.size() - 1) +
                     " coefficients; the grid holds " + std::to_string(solver::kGridColumns);
      return parsed;
    }
  }
  parsed.input = std::move(input);
  return parsed;
}

}  // namespace tools
