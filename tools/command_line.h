#pragma once

#include <optional>
#include <string>

namespace tools {

// What --exact asks of the exact side.
enum class ExactOutput {
  kNone,
  // --exact, --exact=fractions (with --steps): every value's exact fraction,
  // then the line of what the stored system is.
  kFractions,
  // --exact=ulps (with --steps): every value's distance from its exact
  // counterpart in ulps instead of the fraction, then the same last line.
  kUlps,
  // --exact=system (alone): only the exact solution, rank and condition
  // number, no steps and no replay.
  kSystem,
  // --exact=solution (alone): the same without the condition number, which
  // needs the inverse and so costs about N solutions more.
  kSolution,
};

struct CommandLine {
  // Set when the program is to end at once with this status.
  std::optional<int> exit_status;
  // --steps: the steps as JSON Lines instead of the trace and answers.
  bool steps = false;
  ExactOutput exact = ExactOutput::kNone;
  // The input file; standard input when there is none (or it is "-").
  std::optional<std::string> file;
};

// solve-trace takes --help or --version alone, or --steps, --steps with
// --exact[=fractions|ulps], --exact=system or --exact=solution without
// --steps, and an input file, each at most once and in any order.
// Prints what --help and --version ask for, or the usage on standard error
// for anything else.
CommandLine ReadCommandLine(int argc, const char* const argv[]);

}  // namespace tools
