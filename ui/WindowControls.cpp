/*
 * Carries the calculation's reads and writes to the widgets as UTF-8 text. Each grid read first
 * notes its address in last_read_, so that after a failure while reading, LastCellRead names the
 * cell whose text was fetched last.
 */
#include "WindowControls.h"

#include <QString>
#include <QTableWidget>

#include "entry/LineEntry.h"
#include "grids/GridCells.h"

WindowControls::WindowControls(const LineEntry& count, const QTableWidget& constants,
                               const QTableWidget& coefficients, QTableWidget& answers,
                               LogPane& log, qsizetype logCapacity,
                               std::int64_t calculation)
    : count_(count),
      constants_(constants),
      coefficients_(coefficients),
      answers_(answers),
      log_(log, logCapacity, calculation) {}

// Leaves last_read_ alone: when reading fails at the count, before a cell is read, there is no
// cell to show.
std::string WindowControls::CountText() { return count_.Text().toStdString(); }

std::string WindowControls::ConstantCell(int row) {
  last_read_ = CellRead{.grid = CellRead::Grid::kConstants, .column = 0, .row = row};
  return grid::Text(constants_, 0, row).toStdString();
}

std::string WindowControls::CoefficientCell(int column, int row) {
  last_read_ = CellRead{.grid = CellRead::Grid::kCoefficients, .column = column, .row = row};
  return grid::Text(coefficients_, column, row).toStdString();
}

bool WindowControls::AppendLogLine(std::string_view line) { return log_.Append(line); }

void WindowControls::SetAnswerCell(int row, std::string_view text) {
  // The size is passed along because a string_view need not end in a null character.
  grid::SetText(answers_, 0, row,
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
