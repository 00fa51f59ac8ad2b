#pragma once

#include <optional>

namespace tools {

struct CommandLine {
  // Set when the program is to end at once with this status.
  std::optional<int> exit_status;
  // --steps: the steps as JSON Lines instead of the trace and answers.
  bool steps = false;
  // --exact beside --steps: the exact values too.
  bool exact = false;
};

// solve-trace takes no argument but one of --help, --version and --steps,
// or --steps with --exact (in either order).
// Prints what --help and --version ask for, or the usage on standard error
// for anything else.
CommandLine ReadCommandLine(int argc, const char* const argv[]);

}  // namespace tools
