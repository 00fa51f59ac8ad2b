#pragma once

// Controls over plain containers, recording what the calculation does.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "solver/controls.h"

namespace testing_support {

class RecordingControls : public solver::Controls {
 public:
  std::string count = "2";
  std::map<int, std::string> constants;                     // row -> text
  std::map<std::pair<int, int>, std::string> coefficients;  // (column, row) -> text
  std::vector<std::string> log;
  std::map<int, std::string> answers;  // row -> text
  // Lines the log takes before it is full; past it lines are dropped.
  std::size_t log_capacity = static_cast<std::size_t>(-1);
  int constant_reads = 0;
  int coefficient_reads = 0;

  // The sample system x1 - 0.2 x2 = 0.7, -0.3 x1 + x2 = 0.6.
  void SetSample();

  std::string CountText() override { return count; }
  std::string ConstantCell(int row) override;
  std::string CoefficientCell(int column, int row) override;
  bool AppendLogLine(std::string_view line) override;
  void SetAnswerCell(int row, std::string_view text) override;
};

}  // namespace testing_support
