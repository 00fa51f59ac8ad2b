// solve-trace as a process: each case under data/traces/ is an input with the
// exact standard output and standard error it must produce (exit status 1
// where there is an error text, 0 otherwise). The expected texts come from
// the exact rational model in reference/.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome RunSolveTrace(const fs::path& input, const std::string& environment = "LC_ALL=C",
                      const std::string& arguments = "") {
  const fs::path out =
      fs::temp_directory_path() / ("solve-trace-" + std::to_string(getpid()) + ".out");
  const fs::path err = fs::path(out).replace_extension(".err");
  const std::string command = "env " + environment + " " + TAVORETH_SOLVE_TRACE_RUNNER + " '" +
                              TAVORETH_SOLVE_TRACE + "' " + arguments + " < '" + input.string() +
                              "' > '" + out.string() + "' 2> '" + err.string() + "'";
  const int raw = std::system(command.c_str());
  Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
  fs::remove(out);
  fs::remove(err);
  return outcome;
}

fs::path Cases() { return fs::path(TAVORETH_TEST_DATA) / "traces"; }

TEST(SolveTrace, ReproducesEveryCaseExactly) {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(Cases())) {
    if (entry.path().extension() == ".in") inputs.push_back(entry.path());
  }
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    const std::string expected_err = ReadFile(fs::path(input).replace_extension(".err"));
    const Outcome outcome = RunSolveTrace(input);
    EXPECT_EQ(outcome.out, ReadFile(fs::path(input).replace_extension(".out"))) << input;
    EXPECT_EQ(outcome.err, expected_err) << input;
    EXPECT_EQ(outcome.status, expected_err.empty() ? 0 : 1) << input;
  }
}

fs::path WriteInput(const std::string& name, const std::string& text) {
  const fs::path path = fs::temp_directory_path() / (name + std::to_string(getpid()) + ".in");
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(SolveTrace, RejectsInputLargerThanTheGrids) {
  std::string too_many_rows = "1\n";
  for (int r = 0; r < 100; ++r) too_many_rows += "1\t1\n";
  std::string too_many_columns = "1\n1";
  for (int c = 0; c < 100; ++c) too_many_columns += "\t1";
  for (const std::string& text : {too_many_rows, too_many_columns + "\n"}) {
    const fs::path input = WriteInput("too-large", text);
    const Outcome outcome = RunSolveTrace(input);
    fs::remove(input);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("grid"), std::string::npos) << outcome.err;
  }
  // 99 rows and 99 coefficients still fit.
  std::string largest = "0\n";
  for (int r = 0; r < 99; ++r) largest += "1" + std::string(99 * 2, '\t').substr(0, 99) + "\n";
  const fs::path input = WriteInput("largest", largest);
  EXPECT_EQ(RunSolveTrace(input).status, 0);
  fs::remove(input);
}

// A locale whose decimal separator is a comma, compiled into a private
// directory (LOCPATH) so that the test needs no change to the system.
std::string CommaLocaleEnvironment(const fs::path& directory) {
  fs::create_directories(directory);
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + (directory / "de_DE.UTF-8").string() + "' > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0 || !fs::exists(directory / "de_DE.UTF-8")) return "";
  return "LOCPATH='" + directory.string() + "' LC_ALL=de_DE.UTF-8";
}

TEST(SolveTrace, DecimalSeparatorFollowsTheLocale) {
  const fs::path locales =
      fs::temp_directory_path() / ("tavoreth-locale-" + std::to_string(getpid()));
  const std::string environment = CommaLocaleEnvironment(locales);
  if (environment.empty()) {
    fs::remove_all(locales);
    GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  }
  std::string expected = ReadFile(Cases() / "sample.out");
  std::replace(expected.begin(), expected.end(), '.', ',');

  const fs::path comma_input = WriteInput("comma", "2\n0,7\t1\t-0,2\n0,6\t-0,3\t1\n");
  const Outcome comma = RunSolveTrace(comma_input, environment);
  EXPECT_EQ(comma.status, 0) << comma.err;
  EXPECT_EQ(comma.out, expected);

  const Outcome point = RunSolveTrace(Cases() / "sample.in", environment);
  EXPECT_EQ(point.status, 1);
  EXPECT_EQ(point.err, "'0.7' は浮動小数点数ではありません.\n");
  fs::remove(comma_input);
  fs::remove_all(locales);
}

struct CommandLineCase {
  const char* name;
  const char* arguments;
  int status;
  const char* out_start;  // what standard output begins with
  const char* err_start;  // what standard error begins with
};

class SolveTraceCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(SolveTraceCommandLine, AnswersOrRefusesBeforeReadingInput) {
  const CommandLineCase& c = GetParam();
  // The sample on standard input shows that no calculation runs.
  const Outcome outcome = RunSolveTrace(Cases() / "sample.in", "LC_ALL=C", c.arguments);
  EXPECT_EQ(outcome.status, c.status) << c.arguments;
  EXPECT_EQ(outcome.out.substr(0, std::string(c.out_start).size()), c.out_start) << outcome.out;
  EXPECT_EQ(outcome.err.substr(0, std::string(c.err_start).size()), c.err_start) << outcome.err;
  if (c.status == 2) {
    EXPECT_EQ(outcome.out, "");
  } else {
    EXPECT_EQ(outcome.err, "");
  }
}

const char kUsage[] = "Usage: solve-trace [--help | --version]\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SolveTraceCommandLine,
    testing::Values(CommandLineCase{"Version", "--version", 0,
                                    "solve-trace (Tavoreth) " TAVORETH_VERSION "\n", ""},
                    CommandLineCase{"Help", "--help", 0, kUsage, ""},
                    CommandLineCase{"ShortOption", "-h", 2, "",
                                    "solve-trace: unexpected argument '-h'\nUsage:"},
                    CommandLineCase{"MisspelledOption", "--versio", 2, "",
                                    "solve-trace: unexpected argument '--versio'\n"},
                    CommandLineCase{"FileName", "input.txt", 2, "",
                                    "solve-trace: unexpected argument 'input.txt'\n"},
                    CommandLineCase{"TwoOptions", "--help --version", 2, "",
                                    "solve-trace: unexpected argument '--version'"},
                    CommandLineCase{"EmptyArgument", "'' --help", 2, "",
                                    "solve-trace: unexpected argument ''\nUsage:"}),
    [](const testing::TestParamInfo<CommandLineCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
