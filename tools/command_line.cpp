#include "command_line.h"

#include <cstdio>
#include <string_view>

namespace tools {

namespace {

constexpr std::string_view kUsage =
    "Usage: solve-trace [--steps [--exact]] [FILE]\n"
    "       solve-trace --help | --version\n";

constexpr std::string_view kHelp =
    "Runs one calculation of Tavoreth without its window: reads a system of\n"
    "linear equations from FILE (standard input when there is none or it is -)\n"
    "and prints the elimination trace and the answers.\n"
    "\n"
    "Input:  a system file as Tavoreth saves it: line 1 the count of variables;\n"
    "        line 1 + r the cells of row r, TAB-separated (in a .csv file,\n"
    "        comma- or semicolon-separated): the constant term, then the\n"
    "        coefficients of variables 1, 2, ... UTF-8 or UTF-16, any line ends.\n"
    "Output: every trace line, an empty line, then \"r<TAB>answer\" for each\n"
    "        answer written.\n"
    "        With --steps, instead: one JSON object per line for each step of\n"
    "        the elimination, every value as its number text and as a C99\n"
#ifdef _WIN32
    // Windows has no manual pages.
    "        hexadecimal float (described in README.md of Tavoreth's source).\n"
#else
    "        hexadecimal float (see solve-trace(1)).\n"
#endif
    "        With --steps --exact, every value also as the exact fraction of\n"
    "        the same step without rounding, and at the end the exact solution,\n"
    "        rank and condition number of the stored system.\n"
    "\n"
    "Exit status: 0 solved; 1 the calculation failed (its message on standard\n"
    "error); 2 a usage error, an input that cannot be read, or one larger than\n"
    "the grids (99 x 99); 3 the standard output could not be written in full.\n";

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

CommandLine EndingWith(int status) {
  CommandLine line;
  line.exit_status = status;
  return line;
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const argv[]) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    Print(stdout, kUsage);
    Print(stdout, kHelp);
    return EndingWith(0);
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("solve-trace (Tavoreth) %s\n", TAVORETH_VERSION);
    return EndingWith(0);
  }
  CommandLine line;
  bool file_given = false;
  const auto unexpected = [](std::string_view argument) {
    std::fprintf(stderr, "solve-trace: unexpected argument '%.*s'\n",
                 static_cast<int>(argument.size()), argument.data());
    Print(stderr, kUsage);
    return EndingWith(2);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--steps" && !line.steps) {
      line.steps = true;
    } else if (argument == "--exact" && !line.exact) {
      line.exact = true;
    } else if (argument == "--help" || argument == "--version") {
      // Fine alone; then the argument after it is the one too many.
      return unexpected(i == 1 ? argv[2] : argument);
    } else if (!file_given && !argument.empty() && (argument == "-" || !argument.starts_with('-'))) {
      file_given = true;
      if (argument != "-") line.file = std::string(argument);
    } else {
      return unexpected(argument);
    }
  }
  if (line.exact && !line.steps) return unexpected("--exact");
#ifndef TAVORETH_WITH_EXACT
  if (line.exact) {
    std::fprintf(stderr, "solve-trace: --exact is not part of this build\n");
    return EndingWith(2);
  }
#endif
  return line;
}

}  // namespace tools
