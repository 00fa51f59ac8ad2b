#include "command_line.h"

#include <cstdio>
#include <string_view>

namespace tools {

namespace {

constexpr std::string_view kUsage = "Usage: solve-trace [--help | --version | --steps [--exact]]\n";

constexpr std::string_view kHelp =
    "Runs one calculation of Tavoreth without its window: reads a system of\n"
    "linear equations from standard input and prints the elimination trace and\n"
    "the answers.\n"
    "\n"
    "Input:  line 1 the count of variables; line 1 + r the cells of row r,\n"
    "        TAB-separated: the constant term, then the coefficients of\n"
    "        variables 1, 2, ...\n"
    "Output: every trace line, an empty line, then \"r<TAB>answer\" for each\n"
    "        answer written.\n"
    "        With --steps, instead: one JSON object per line for each step of\n"
    "        the elimination, every value as its number text and as a C99\n"
    "        hexadecimal float (see solve-trace(1)).\n"
    "        With --steps --exact, every value also as the exact fraction of\n"
    "        the same step without rounding, and at the end the exact solution,\n"
    "        rank and condition number of the stored system.\n"
    "\n"
    "Exit status: 0 solved; 1 the calculation failed (its message on standard\n"
    "error); 2 a usage error, or input larger than the grids (99 x 99); 3 the\n"
    "standard output could not be written in full.\n";

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const argv[]) {
  if (argc <= 1) return {};
  const std::string_view argument = argv[1];
  if (argc == 2 && argument == "--steps") return {.exit_status = std::nullopt, .steps = true};
  if (argc == 3) {
    const std::string_view second = argv[2];
    if ((argument == "--steps" && second == "--exact") ||
        (argument == "--exact" && second == "--steps")) {
#ifdef TAVORETH_WITH_EXACT
      return {.exit_status = std::nullopt, .steps = true, .exact = true};
#else
      std::fprintf(stderr, "solve-trace: --exact is not part of this build\n");
      return {.exit_status = 2};
#endif
    }
  }
  if (argc == 2 && argument == "--help") {
    Print(stdout, kUsage);
    Print(stdout, kHelp);
    return {.exit_status = 0};
  }
  if (argc == 2 && argument == "--version") {
    std::printf("solve-trace (Tavoreth) %s\n", TAVORETH_VERSION);
    return {.exit_status = 0};
  }
  // Any option is fine alone; then the argument after it is the one too many.
  const bool option = argument == "--help" || argument == "--version" || argument == "--steps";
  const std::string_view unexpected = option ? argv[2] : argv[1];
  std::fprintf(stderr, "solve-trace: unexpected argument '%.*s'\n",
               static_cast<int>(unexpected.size()), unexpected.data());
  Print(stderr, kUsage);
  return {.exit_status = 2};
}

}  // namespace tools
