#pragma once

// What the calculation needs of the window. The window implements it over its
// widgets; the headless runner and the tests implement it over plain
// containers. Texts cross as UTF-8.

#include <string>
#include <string_view>

namespace solver {

// The grids have 99 data rows and 99 coefficient columns (row 0, and column 0
// of the coefficient grid, are headers). The calculation asks for no cell
// beyond them: such a cell reads as empty.
inline constexpr int kGridRows = 99;
inline constexpr int kGridColumns = 99;

class Controls {
 public:
  virtual ~Controls() = default;

  // The text of the count entry.
  virtual std::string CountText() = 0;
  // The constant-term cell of equation `row` (1..kGridRows).
  virtual std::string ConstantCell(int row) = 0;
  // The coefficient cell of variable `column` in equation `row` (both 1..99).
  virtual std::string CoefficientCell(int column, int row) = 0;
  // Appends one line at the end of the log. Returns false once the log takes
  // no further lines, so that the calculation can stop building them; it
  // does not end the calculation.
  virtual bool AppendLogLine(std::string_view line) = 0;
  // Sets the answer cell of variable `row`.
  virtual void SetAnswerCell(int row, std::string_view text) = 0;
};

}  // namespace solver
