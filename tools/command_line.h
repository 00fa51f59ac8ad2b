#pragma once

#include <optional>

namespace tools {

struct CommandLine {
  // Set when the program is to end at once with this status.
  std::optional<int> exit_status;
  // --steps: the steps as JSON Lines instead of the trace and answers.
  bool steps = false;
};

// solve-trace takes no argument but one of --help, --version and --steps.
// Prints what --help and --version ask for, or the usage on standard error
// for anything else.
CommandLine ReadCommandLine(int argc, const char* const argv[]);

}  // namespace tools
