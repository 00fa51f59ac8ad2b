#pragma once

#include <optional>
#include <string>

namespace tools {

struct CommandLine {
  // Set when the program is to end at once with this status.
  std::optional<int> exit_status;
  // --steps: the steps as JSON Lines instead of the trace and answers.
  bool steps = false;
  // --exact beside --steps: the exact values too.
  bool exact = false;
  // --attribution alone: where the answers' digits went, as JSON Lines.
  bool attribution = false;
  // The input file; standard input when there is none (or it is "-").
  std::optional<std::string> file;
};

// solve-trace takes --help or --version alone, or --steps, --steps with
// --exact, or --attribution, and an input file, each at most once and in any order.
// Prints what --help and --version ask for, or the usage on standard error
// for anything else.
CommandLine ReadCommandLine(int argc, const char* const argv[]);

}  // namespace tools
