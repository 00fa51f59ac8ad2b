/*
 * Turns the arguments of solve-trace into a CommandLine, or into an exit status when there is
 * nothing to run. --help and --version are answered first and only when alone; a loop then takes
 * the options and the file in any order, and the checks after it refuse combinations that do not
 * go together. A refusal writes to standard error and ends with status 2. The caller has to look
 * at exit_status before the other fields, which keep their defaults when it is set.
 */
#include "command_line.h"

#include <cstdio>
#include <optional>
#include <string_view>

namespace tools {

namespace {

constexpr std::string_view kUsage =
    "Usage: solve-trace [--steps [--exact[=fractions|ulps]]] [FILE]\n"
    "       solve-trace --exact=system|solution [FILE]\n"
    "       solve-trace --attribution [FILE]\n"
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
    "        With --steps --exact (or --exact=fractions), every value also as\n"
    "        the exact fraction of the same step without rounding, and at the\n"
    "        end the exact solution, rank and condition number of the stored\n"
    "        system. The fractions grow with N: about 1.6 GB at N = 50 and\n"
    "        46 GB at N = 99 on few-digit values (the size is said on standard\n"
    "        error before a run of more than 1 GB).\n"
    "        With --steps --exact=ulps, each value's error in ulps instead of\n"
    "        its fraction (about 300 MB at N = 99), and the same last line.\n"
    "        With --exact=system, only that last line's exact solution, rank\n"
    "        and condition number; with --exact=solution, the solution and\n"
    "        rank alone (the condition number needs the inverse, which costs\n"
    "        about N solutions).\n"
    "        The last line also has, beside this method's answers, the\n"
    "        textbook's (partial pivoting): each one's correct digits, growth,\n"
    "        residual and backward error.\n"
    "        With --attribution, instead: where the answers' digits went, each\n"
    "        rounding's first-order effect on each answer, as JSON Lines.\n"
    "        While the exact side works, its progress goes to standard error\n"
    "        when that is a terminal.\n"
    "\n"
    "Exit status: 0 solved; 1 the calculation failed (its message on standard\n"
    "error); 2 a usage error, an input that cannot be read, or one larger than\n"
    "the grids (99 x 99); 3 the standard output could not be written in full.\n";

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// Nothing for any other spelling, such as --exact=foo or --exactly: the loop's test then fails,
// and since the argument begins with '-' it ends up refused as unexpected.
std::optional<ExactOutput> ExactOutputNamed(std::string_view argument) {
  if (argument == "--exact" || argument == "--exact=fractions") return ExactOutput::kFractions;
  if (argument == "--exact=ulps") return ExactOutput::kUlps;
  if (argument == "--exact=system") return ExactOutput::kSystem;
  if (argument == "--exact=solution") return ExactOutput::kSolution;
  return std::nullopt;
}

CommandLine EndingWith(int status) {
  CommandLine line;
  line.exit_status = status;
  return line;
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const argv[]) {
  // Past these two checks, a --help or --version in first place has another argument after it,
  // which is why the loop may read argv[2] there.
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
  // Kept apart from line.file because "-" counts as the file given but leaves line.file empty: in
  // "- a.txt" the second argument is refused.
  bool file_given = false;
  // Hands back the finished result, so a refusal is one return statement. The length is passed
  // because a string_view need not end in a zero byte.
  const auto unexpected = [](std::string_view argument) {
    std::fprintf(stderr, "solve-trace: unexpected argument '%.*s'\n",
                 static_cast<int>(argument.size()), argument.data());
    Print(stderr, kUsage);
    return EndingWith(2);
  };
  // Each option's branch also asks that it is still unset, so a repeat falls through to the last
  // branch: the second --steps of "--steps --steps" is no --exact, no --attribution and no file
  // name, and is refused. An empty argument ends there too.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--steps" && !line.steps) {
      line.steps = true;
    } else if (argument.starts_with("--exact") && line.exact == ExactOutput::kNone &&
               ExactOutputNamed(argument)) {
      line.exact = *ExactOutputNamed(argument);
    } else if (argument == "--attribution" && !line.attribution) {
      line.attribution = true;
    } else if (argument == "--help" || argument == "--version") {
      // Fine alone; then the argument after it is the one too many.
      return unexpected(i == 1 ? argv[2] : argument);
    } else if (!file_given && !argument.empty() &&
               (argument == "-" || !argument.starts_with('-'))) {
      file_given = true;
      if (argument != "-") line.file = std::string(argument);
    } else {
      return unexpected(argument);
    }
  }
  const bool alone = line.exact == ExactOutput::kSystem || line.exact == ExactOutput::kSolution;
  // line.steps must be the opposite of alone: --exact=ulps without --steps gives false == false
  // and is refused, --steps --exact=system gives true == true and is refused, --steps --exact
  // gives true == false and passes.
  if (line.exact != ExactOutput::kNone && line.steps == alone) {
    // --exact=system and --exact=solution take the steps' place; the others go with them.
    std::fprintf(stderr, "solve-trace: %s\n",
                 alone ? "--exact=system and --exact=solution go without --steps"
                       : "--exact and --exact=fractions or ulps go with --steps");
    Print(stderr, kUsage);
    return EndingWith(2);
  }
  // The attribution is a reading of its own, not one more part of the steps.
  if (line.attribution && (line.steps || line.exact != ExactOutput::kNone)) {
    return unexpected("--attribution");
  }
#ifndef TAVORETH_WITH_EXACT
  // Asked last, so a wrong combination gets its own message in either build, and only a
  // well-formed request hears that the build lacks the exact side.
  if (line.exact != ExactOutput::kNone || line.attribution) {
    std::fprintf(stderr, "solve-trace: %s is not part of this build\n",
                 line.attribution ? "--attribution" : "--exact");
    return EndingWith(2);
  }
#endif
  return line;
}

}  // namespace tools
