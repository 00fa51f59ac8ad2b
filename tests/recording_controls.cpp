/*
 * Answers reads from maps and stores what is written; reading an absent cell still counts, gives
 * empty text and adds no entry.
 */
#include "recording_controls.h"

namespace testing_support {

void RecordingControls::SetSample() {
  constants[1] = "0.7";
  constants[2] = "0.6";
  coefficients[{1, 1}] = "1";
  // Keys are column first: this is x1 in the second equation.
  coefficients[{1, 2}] = "-0.3";
  coefficients[{2, 1}] = "-0.2";
  coefficients[{2, 2}] = "1";
}

std::string RecordingControls::ConstantCell(int row) {
  ++constant_reads;
  const auto found = constants.find(row);
  return found == constants.end() ? std::string() : found->second;
}

std::string RecordingControls::CoefficientCell(int column, int row) {
  ++coefficient_reads;
  const auto found = coefficients.find({column, row});
  return found == coefficients.end() ? std::string() : found->second;
}

bool RecordingControls::AppendLogLine(std::string_view line) {
  if (log.size() < log_capacity) log.emplace_back(line);
  // False comes with the line that fills the log: at capacity 3, the third is kept yet returns
  // false.
  return log.size() < log_capacity;
}

void RecordingControls::SetAnswerCell(int row, std::string_view text) {
  answers[row] = std::string(text);
}

}  // namespace testing_support
