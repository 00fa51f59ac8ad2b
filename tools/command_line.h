#pragma once

#include <optional>

namespace tools {

// solve-trace takes no argument but --help or --version. Prints what they
// ask for, or the usage on standard error for anything else, and returns the
// exit status to end with; returns nothing when the calculation is to run.
std::optional<int> HandleCommandLine(int argc, const char* const argv[]);

}  // namespace tools
