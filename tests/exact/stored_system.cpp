#include "stored_system.h"

#include <fstream>
#include <sstream>

#include "../recording_controls.h"
#include "runtime/failures.h"

namespace testing_support {

namespace {

// Keeps the store as the first stage begins (everything as read) and the
// place of a failure.
class Listener final : public solver::StepSink {
 public:
  void StageBegins(int i, const solver::EquationStore& store) override {
    if (i == 1) read.stored = store;
  }
  void Failed(const solver::FailureStep& step) override { read.failed_at = step.place; }
  ReadSystem read;
};

}  // namespace

ReadSystem ReadSystemOf(const std::string& input) {
  RecordingControls controls;
  std::istringstream lines(input);
  std::getline(lines, controls.count);
  std::string line;
  for (int r = 1; std::getline(lines, line); ++r) {
    std::istringstream cells(line);
    std::string cell;
    for (int c = 0; std::getline(cells, cell, '\t'); ++c) {
      if (c == 0) {
        controls.constants[r] = cell;
      } else {
        controls.coefficients[{c, r}] = cell;
      }
    }
  }
  Listener listener;
  solver::EquationStore store;
  try {
    solver::Calculate(store, controls, listener);
  } catch (const runtime::Failure&) {
    // The 64-bit calculation may fail where the exact one goes on.
  }
  return listener.read;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace testing_support
