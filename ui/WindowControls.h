#pragma once

// The window as the calculation sees it: the count entry, the constant-term,
// coefficient and answer grids, and the log pane. One instance serves one
// calculation; its trace lines reach the pane at the latest when it goes.

#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FailedReading.h"
#include "log/LogWriter.h"
#include "solver/controls.h"

class LineEntry;
class LogPane;
class QTableWidget;

class WindowControls final : public solver::Controls {
 public:
  WindowControls(const LineEntry& count, const QTableWidget& constants,
                 const QTableWidget& coefficients, QTableWidget& answers, LogPane& log,
                 qsizetype logCapacity, std::int64_t calculation);

  std::string CountText() override;
  std::string ConstantCell(int row) override;
  std::string CoefficientCell(int column, int row) override;
  bool AppendLogLine(std::string_view line) override;
  void SetAnswerCell(int row, std::string_view text) override;
  std::int64_t LoggedLines() const { return log_.Kept(); }

  // The cell the calculation read last, none before the first.
  std::optional<CellRead> LastCellRead() const { return last_read_; }

 private:
  const LineEntry& count_;
  const QTableWidget& constants_;
  const QTableWidget& coefficients_;
  QTableWidget& answers_;
  LogWriter log_;
  std::optional<CellRead> last_read_;
};
