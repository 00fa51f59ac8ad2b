#pragma once

// One line of progress on standard error, rewritten in place, for a run
// that may take minutes: only when standard error is a terminal, so that
// a file or a pipe that collects the messages gets none of it.

#include <string>

namespace tools {

class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool Shown() const { return terminal_; }
  // Replaces what the line said.
  void Show(const std::string& text);
  // Leaves the line empty, for what is written after it.
  void Clear();

 private:
  bool terminal_ = false;
  std::size_t length_ = 0;
};

}  // namespace tools
