// solve-trace as a process: each case under data/traces/ is an input with the
// exact standard output and standard error it must produce (exit status 1
// where there is an error text, 0 otherwise). The expected texts come from
// the exact rational model in reference/.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "json_syntax.h"
#ifdef TAVORETH_EXACT_CASES
#include <gmpxx.h>

#include "exact/fractions.h"
#endif
#include "runtime/conversions.h"
#include "runtime/extended.h"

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

// Standard output goes to a file read back, or to `output` when one is given.
Outcome RunSolveTrace(const fs::path& input, const std::string& environment = "LC_ALL=C",
                      const std::string& arguments = "", const fs::path& output = {}) {
  const fs::path out =
      fs::temp_directory_path() / ("solve-trace-" + std::to_string(getpid()) + ".out");
  const fs::path err = fs::path(out).replace_extension(".err");
  const fs::path& written = output.empty() ? out : output;
  const std::string command = "env " + environment + " " + TAVORETH_SOLVE_TRACE_RUNNER + " '" +
                              TAVORETH_SOLVE_TRACE + "' " + arguments + " < '" + input.string() +
                              "' > '" + written.string() + "' 2> '" + err.string() + "'";
  const int raw = std::system(command.c_str());
  Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                  output.empty() ? ReadFile(out) : std::string(), ReadFile(err)};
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

// Output that cannot be written, to a full device, is said on standard error
// (after the calculation's own failure, if any) with a status of its own:
// when the last write fails, and when writes fail long before it (N = 20
// writes megabytes of trace).
TEST(SolveTrace, ReportsOutputThatCannotBeWritten) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::string twenty = "20\n";
  for (int r = 1; r <= 20; ++r) {
    twenty += std::to_string(r);
    for (int c = 1; c <= 20; ++c) twenty += c == r ? "\t40" : "\t1";
    twenty += "\n";
  }
  const fs::path large = WriteInput("twenty", twenty);
  const std::string message =
      "solve-trace: cannot write the standard output: No space left on device\n";
  const struct {
    fs::path input;
    const char* arguments;
    std::string calculation_err;
  } cases[] = {
      {Cases() / "sample.in", "", ""},
      {Cases() / "sample.in", "--steps", ""},
      {Cases() / "identity.in", "", ReadFile(Cases() / "identity.err")},
      {large, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.string() + " " + c.arguments);
    const Outcome outcome = RunSolveTrace(c.input, "LC_ALL=C", c.arguments, "/dev/full");
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.err, c.calculation_err + message);
  }
  fs::remove(large);
}

// Runs a shell command line in which SOLVE_TRACE stands for the program (with
// its emulator in a cross build), and gives its exit status.
int RunShell(const std::string& command) {
  const std::string program =
      std::string(TAVORETH_SOLVE_TRACE_RUNNER) + " '" + TAVORETH_SOLVE_TRACE + "'";
  std::string line = command;
  for (std::size_t at; (at = line.find("SOLVE_TRACE")) != std::string::npos;) {
    line.replace(at, 11, program);
  }
  const int raw = std::system(line.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Utf16LittleEndian(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// The sample as Notepad, a spreadsheet or another editor writes it, named on
// the command line or on standard input, gives the sample's trace exactly.
TEST(SolveTrace, ReadsTheSampleAsEditorsAndSpreadsheetsWriteIt) {
  const std::string expected = ReadFile(Cases() / "sample.out");
  const struct {
    const char* file_name;
    std::string bytes;
    bool csv = false;
  } cases[] = {
      {"sample.tsv", "2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\n"},
      {"crlf.tsv", "2\r\n0.7\t1\t-0.2\r\n0.6\t-0.3\t1\r\n"},
      {"cr.txt", "2\r0.7\t1\t-0.2\r0.6\t-0.3\t1\r"},
      {"utf8-mark.tsv", "\xEF\xBB\xBF" "2\r\n0.7\t1\t-0.2\r\n0.6\t-0.3\t1\r\n"},
      {"utf16.tsv", Utf16LittleEndian("2\r\n0.7\t1\t-0.2\r\n0.6\t-0.3\t1\r\n")},
      {"comma.csv", "2,,\r\n0.7,1,-0.2\r\n\"0.6\",-0.3,1\r\n", true},
      {"semicolon.CSV", "2;;\n0.7;1;-0.2\n0.6;-0.3;1\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file_name);
    const fs::path file = fs::temp_directory_path() / (std::to_string(getpid()) + c.file_name);
    std::ofstream(file, std::ios::binary) << c.bytes;
    const Outcome named = RunSolveTrace("/dev/null", "LC_ALL=C", "'" + file.string() + "'");
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out, expected);
    // Standard input is TAB-separated, whatever it holds.
    if (!c.csv) {
      const Outcome piped = RunSolveTrace(file, "LC_ALL=C", "-");
      EXPECT_EQ(piped.status, 0) << piped.err;
      EXPECT_EQ(piped.out, expected);
    }
    fs::remove(file);
  }
}

// A file that cannot be read is refused before any calculation, with its
// name and the place.
TEST(SolveTrace, NamesTheFileAndThePlaceOfWhatItCannotRead) {
  const fs::path file = fs::temp_directory_path() / (std::to_string(getpid()) + "latin1.tsv");
  std::ofstream(file, std::ios::binary) << "2\n1\t\xE9t\xE9\n";
  const Outcome named = RunSolveTrace("/dev/null", "LC_ALL=C", "'" + file.string() + "'");
  EXPECT_EQ(named.status, 2);
  EXPECT_EQ(named.out, "");
  EXPECT_EQ(named.err, "solve-trace: " + file.string() +
                           ": line 2: byte 4 of the file is not UTF-8 or UTF-16 text\n");
  const Outcome piped = RunSolveTrace(file);
  EXPECT_EQ(piped.err,
            "solve-trace: standard input: line 2: byte 4 of the file is not UTF-8 or UTF-16 text\n");
  fs::remove(file);
  const Outcome folder = RunSolveTrace("/dev/null", "LC_ALL=C", "/");
  EXPECT_EQ(folder.status, 2);
  EXPECT_EQ(folder.err, "solve-trace: cannot read '/': Is a directory\n");
}

std::string Largest() {
  std::string text = "99\n";
  for (int r = 1; r <= 99; ++r) {
    text += std::to_string(r);
    for (int c = 1; c <= 99; ++c) text += c == r ? "\t100" : "\t1";
    text += "\n";
  }
  return text;
}

// At N = 99 the trace is hundreds of megabytes, so a write that fails near
// its start must end the program there: to a full device, and to a pipe whose
// reader has gone (no signal ends it unseen). `timeout` turns a program that
// writes on into a failure instead of a hang.
TEST(SolveTrace, EndsAtOnceWhenItsOutputFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const fs::path input = WriteInput("largest", Largest());
  const fs::path err = fs::path(input).replace_extension(".err");
  const fs::path status = fs::path(input).replace_extension(".status");
  for (const char* arguments : {"", "--steps"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(RunShell(std::string("timeout 60 SOLVE_TRACE ") + arguments + " < '" +
                       input.string() + "' > /dev/full 2> '" + err.string() + "'"),
              3);
    EXPECT_EQ(ReadFile(err), "solve-trace: cannot write the standard output: No space left on device\n");
    RunShell(std::string("(timeout 60 SOLVE_TRACE ") + arguments + " < '" + input.string() +
             "' 2> '" + err.string() + "'; echo $? > '" + status.string() + "') | head -c 10 > /dev/null");
    EXPECT_EQ(ReadFile(status), "3\n");
    EXPECT_EQ(ReadFile(err), "solve-trace: cannot write the standard output: Broken pipe\n");
  }
  for (const fs::path& file : {input, err, status}) fs::remove(file);
}

// Output past a limit on the size of files is a failed write (status 3
// and a message), not a signal that ends solve-trace without a word.
TEST(SolveTrace, OutputPastAFileSizeLimitIsAFailedWrite) {
  const fs::path input = WriteInput("largest", Largest());
  const fs::path out = fs::path(input).replace_extension(".out");
  const fs::path err = fs::path(input).replace_extension(".err");
  EXPECT_EQ(RunShell("(ulimit -f 8; timeout 60 SOLVE_TRACE < '" + input.string() + "' > '" +
                     out.string() + "' 2> '" + err.string() + "')"),
            3);
  EXPECT_EQ(ReadFile(err), "solve-trace: cannot write the standard output: File too large\n");
  for (const fs::path& file : {input, out, err}) fs::remove(file);
}

// Why solve-trace cannot run under a limit of its address space here, or
// nothing where it can.
const char* WhyNoAddressSpaceLimit() {
#if defined(__SANITIZE_ADDRESS__)
  return "the sanitizer needs more address space than the limit";
#endif
  if (std::string(TAVORETH_SOLVE_TRACE_RUNNER).size() > 0) {
    return "an emulator needs more address space than the limit";
  }
  return nullptr;
}

// A gibibyte of input costs no more memory than the grids: reading stops at
// the first row or cell past them.
TEST(SolveTrace, StopsReadingAtTheFirstRowOrCellPastTheGrids) {
  if (const char* why = WhyNoAddressSpaceLimit()) GTEST_SKIP() << why;
  const fs::path err = fs::temp_directory_path() / (std::to_string(getpid()) + "gib.err");
  const struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"yes 1", "line 101: more rows than the grids hold (99)"},
      {"{ echo 1; yes 1 | tr '\\n' '\\t'; }", "line 2, cell 101: more coefficients than the grid holds (99)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const int status = RunShell(std::string("(") + c.input + ") | head -c 1073741824 | (ulimit -v 65536; SOLVE_TRACE 2> '" + err.string() + "')");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(ReadFile(err), std::string("solve-trace: standard input: ") + c.message + "\n");
  }
  fs::remove(err);
}

// A cell of a gibibyte, in each place one can stand, and an endless input
// of empty lines end with status 2 and a short message, under a limit of
// 256 MiB of address space: the reader holds no more than its bounds.
TEST(SolveTrace, EndsInputPastTheReadersBoundsWithStatusTwo) {
  if (const char* why = WhyNoAddressSpaceLimit()) GTEST_SKIP() << why;
  const fs::path err = fs::temp_directory_path() / (std::to_string(getpid()) + "bounds.err");
  const std::string sevens = "head -c 1073741824 /dev/zero | tr '\\0' 7";
  const std::string too_long = "a cell longer than the grids' cells hold (67108864 bytes): '";
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {sevens, "line 1, cell 1: " + too_long + std::string(20, '7') + "...'"},
      {"printf '2\\n1\\t'; " + sevens,
       "line 2, cell 2: " + too_long + std::string(20, '7') + "...'"},
      {"printf '2\\n\"'; yes x | head -c 1073741824",
       "line 2, cell 1: " + too_long + "x\\nx\\nx\\nx\\nx\\nx\\nx\\nx\\nx\\nx\\n...'"},
      {"head -c 1073741824 /dev/zero",
       "line 1, cell 1: " + too_long +
           "\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0...'"},
      {"yes ''", "line 10101: more rows than the grids hold (99)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const int status =
        RunShell("{ " + c.input + "; } | (ulimit -v 262144; timeout 120 SOLVE_TRACE 2> '" +
                 err.string() + "')");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(ReadFile(err), "solve-trace: standard input: " + c.message + "\n");
  }
  fs::remove(err);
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

// Each test of the fixture runs with that locale built, and skips where it cannot be.
class CommaLocale : public testing::Test {
 protected:
  void SetUp() override {
    environment_ = CommaLocaleEnvironment(locales_);
    if (environment_.empty()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  }
  void TearDown() override { fs::remove_all(locales_); }

  const fs::path locales_ =
      fs::temp_directory_path() / ("tavoreth-locale-" + std::to_string(getpid()));
  std::string environment_;
};

TEST_F(CommaLocale, DecimalSeparatorFollowsTheLocale) {
  std::string expected = ReadFile(Cases() / "sample.out");
  std::replace(expected.begin(), expected.end(), '.', ',');

  const fs::path comma_input = WriteInput("comma", "2\n0,7\t1\t-0,2\n0,6\t-0,3\t1\n");
  const Outcome comma = RunSolveTrace(comma_input, environment_);
  EXPECT_EQ(comma.status, 0) << comma.err;
  EXPECT_EQ(comma.out, expected);

  const Outcome point = RunSolveTrace(Cases() / "sample.in", environment_);
  EXPECT_EQ(point.status, 1);
  EXPECT_EQ(point.err, "'0.7' は浮動小数点数ではありません.\n");
  fs::remove(comma_input);
}

// One line of --steps as flat fields: "i" -> "1", "pivot.text" -> "1",
// "pivot.hex" -> "0x1p+0". Enough JSON for what the runner writes: objects of
// strings, whole numbers and objects of strings.
using StepFields = std::map<std::string, std::string>;

StepFields ReadStepLine(const std::string& line) {
  StepFields fields;
  std::size_t at = 0;
  const auto expect = [&](char c) {
    if (at >= line.size() || line[at] != c) throw std::runtime_error("bad JSON: " + line);
    ++at;
  };
  const auto string = [&] {
    expect('"');
    std::string text;
    while (line.at(at) != '"') {
      if (line[at] != '\\') {
        text += line[at++];
      } else if (line.at(at + 1) == 'u') {
        // The runner escapes control characters and writes U+FFFD for bytes
        // that are no UTF-8: both fit three bytes of UTF-8.
        const auto code = static_cast<unsigned>(std::stoul(line.substr(at + 2, 4), nullptr, 16));
        if (code < 0x80) {
          text += static_cast<char>(code);
        } else {
          text += static_cast<char>(0xE0 | (code >> 12));
          text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          text += static_cast<char>(0x80 | (code & 0x3F));
        }
        at += 6;
      } else {
        text += line.at(at + 1);
        at += 2;
      }
    }
    ++at;
    return text;
  };
  std::function<void(const std::string&)> object = [&](const std::string& prefix) {
    expect('{');
    for (;;) {
      const std::string name = prefix + string();
      expect(':');
      if (line.at(at) == '{') {
        object(name + ".");
      } else if (line[at] == '"') {
        fields[name] = string();
      } else {
        const std::size_t end = line.find_first_of(",}", at);
        fields[name] = line.substr(at, end - at);
        at = end;
      }
      if (line.at(at) == '}') break;
      expect(',');
    }
    ++at;
  };
  object("");
  if (at != line.size()) throw std::runtime_error("text after the object: " + line);
  return fields;
}

// A hex float as the runner writes it ("-0x1.8p+1"), read exactly.
runtime::Extended ReadHexFloat(const std::string& text) {
  const bool negative = text[0] == '-';
  const std::size_t start = negative ? 1 : 0;
  if (text.compare(start, 3, "0x0") == 0) return negative ? -runtime::Extended(0.0) : 0.0;
  EXPECT_EQ(text.compare(start, 3, "0x1"), 0) << text;
  const std::size_t p = text.find('p');
  std::uint64_t significand = std::uint64_t{1} << 63;
  const std::size_t point = start + 3;
  if (text[point] == '.') {
    const std::string digits = text.substr(point + 1, p - point - 1);
    EXPECT_LE(digits.size(), 16u) << text;
    const std::uint64_t rest = std::stoull(digits, nullptr, 16) << (64 - 4 * digits.size()) % 64;
    significand |= rest >> 1;
  }
  return runtime::Extended::FromParts(negative, std::stoi(text.substr(p + 1)), significand);
}

// The value's two forms agree: its hex is read exactly by strtod where it is
// a double, and shows as its text.
void ExpectValue(const StepFields& fields, const std::string& name, bool is_double) {
  const std::string& text = fields.at(name + ".text");
  const std::string& hex = fields.at(name + ".hex");
  const runtime::Extended value = ReadHexFloat(hex);
  EXPECT_EQ(runtime::FloatToStr(value), text) << name << " " << hex;
  if (is_double) {
    EXPECT_EQ(runtime::Extended(std::strtod(hex.c_str(), nullptr)), value) << hex;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads the trace and --steps of every case and checks that they tell the
// same calculation: each step's lines carry its values, nothing is left over.
TEST(SolveTrace, StepsAgreeWithTheTrace) {
  for (const auto& entry : fs::directory_iterator(Cases())) {
    if (entry.path().extension() != ".in") continue;
    SCOPED_TRACE(entry.path().string());
    const Outcome traced = RunSolveTrace(entry.path());
    const Outcome stepped = RunSolveTrace(entry.path(), "LC_ALL=C", "--steps");
    EXPECT_EQ(stepped.status, traced.status);
    EXPECT_EQ(stepped.err, traced.err);

    const std::vector<std::string> output = Lines(traced.out);
    const auto blank = std::find(output.begin(), output.end(), "");
    const std::vector<std::string> trace(output.begin(), blank);
    const std::vector<std::string> answers(blank == output.end() ? blank : blank + 1, output.end());
    std::size_t line = 0;
    std::size_t answer = 0;
    const auto next = [&]() -> std::string {
      return line < trace.size() ? trace[line++] : "<end>";
    };
    std::string del;
    bool failed = false;
    for (const std::string& json : Lines(stepped.out)) {
      const StepFields step = ReadStepLine(json);
      const std::string& kind = step.at("kind");
      if (kind == "pair") {
        ExpectValue(step, "pivot", true);
        ExpectValue(step, "del", true);
        del = step.at("del.text");
        EXPECT_EQ(next(), "pivot:" + step.at("pivot.text") + ",del:" + del);
      } else if (kind == "update") {
        for (const char* name : {"before", "after"}) ExpectValue(step, name, true);
        ExpectValue(step, "product", false);
        EXPECT_EQ(next(),
                  "member:" + step.at("member") + ",col:" + step.at("k") + ",row:" + step.at("i"));
        EXPECT_EQ(next(), "del*keisuu" + step.at("product.text"));
        // The matrix lines follow; the updated equation's line shows "after"
        // in column k.
        const int member = std::stoi(step.at("member"));
        const int k = std::stoi(step.at("k"));
        const std::size_t first_row = line;
        while (line < trace.size() && trace[line].find(':') == std::string::npos) ++line;
        ASSERT_GE(line - first_row, static_cast<std::size_t>(member));
        std::istringstream row(trace[first_row + static_cast<std::size_t>(member) - 1]);
        std::string cell;
        for (int c = 1; c <= k; ++c) {
          std::getline(row, cell, ',');
          if (c > 1) cell.erase(0, 1);
        }
        EXPECT_EQ(cell, step.at("after.text") + " ");
      } else if (kind == "constant") {
        for (const char* name : {"before", "after"}) ExpectValue(step, name, true);
        ExpectValue(step, "product", false);
        EXPECT_EQ(next(), "0:oya[member]:" + step.at("before.text"));
        EXPECT_EQ(next(), "del:" + del);
        EXPECT_EQ(next(), "0:oya[member]*del:" + step.at("product.text"));
        EXPECT_EQ(next(), "1:oya[member]:" + step.at("after.text"));
        EXPECT_EQ(next(), "一列終了");
      } else if (kind == "answer") {
        ExpectValue(step, "value", true);
        ASSERT_LT(answer, answers.size());
        EXPECT_EQ(answers[answer++], step.at("row") + "\t" + step.at("value.text"));
      } else {
        ASSERT_EQ(kind, "failure");
        EXPECT_EQ(step.at("message") + "\n", traced.err);
        // A failed update leaves its first two lines, a failed constant its first three.
        const std::string& during = step.at("during");
        line += during == "update" ? 2 : during == "constant" ? 3 : 0;
        failed = true;
      }
    }
    EXPECT_EQ(line, trace.size());
    EXPECT_EQ(answer, answers.size());
    EXPECT_EQ(failed, traced.status == 1);
  }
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

const char kUsage[] =
    "Usage: solve-trace [--steps [--exact[=fractions|ulps]]] [FILE]\n"
    "       solve-trace --exact=system|solution [FILE]\n"
    "       solve-trace --help | --version\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, SolveTraceCommandLine,
    testing::Values(CommandLineCase{"Version", "--version", 0,
                                    "solve-trace (Tavoreth) " TAVORETH_VERSION "\n", ""},
                    CommandLineCase{"Help", "--help", 0, kUsage, ""},
                    CommandLineCase{"ShortOption", "-h", 2, "",
                                    "solve-trace: unexpected argument '-h'\nUsage:"},
                    CommandLineCase{"MisspelledOption", "--versio", 2, "",
                                    "solve-trace: unexpected argument '--versio'\n"},
                    CommandLineCase{"MissingFile", "missing.tsv", 2, "",
                                    "solve-trace: cannot open 'missing.tsv': No such file"},
                    CommandLineCase{"TwoFiles", "- -", 2, "",
                                    "solve-trace: unexpected argument '-'\nUsage:"},
                    CommandLineCase{"TwoOptions", "--help --version", 2, "",
                                    "solve-trace: unexpected argument '--version'"},
                    CommandLineCase{"StepsAndMore", "--steps --steps", 2, "",
                                    "solve-trace: unexpected argument '--steps'"},
                    CommandLineCase{"ExactWithoutSteps", "--exact", 2, "",
                                    "solve-trace: --exact and --exact=fractions or ulps go "
                                    "with --steps\nUsage:"},
                    CommandLineCase{"UlpsWithoutSteps", "--exact=ulps", 2, "",
                                    "solve-trace: --exact and --exact=fractions or ulps go "
                                    "with --steps\nUsage:"},
                    CommandLineCase{"SystemWithSteps", "--steps --exact=system", 2, "",
                                    "solve-trace: --exact=system and --exact=solution go "
                                    "without --steps\nUsage:"},
                    CommandLineCase{"UnknownExactOutput", "--steps --exact=all", 2, "",
                                    "solve-trace: unexpected argument '--exact=all'\nUsage:"},
                    CommandLineCase{"ExactTwice", "--steps --exact --exact=ulps", 2, "",
                                    "solve-trace: unexpected argument '--exact=ulps'"},
                    CommandLineCase{"EmptyArgument", "'' --help", 2, "",
                                    "solve-trace: unexpected argument ''\nUsage:"}),
    [](const testing::TestParamInfo<CommandLineCase>& param) {
      return std::string(param.param.name);
    });

#ifdef TAVORETH_EXACT_CASES
std::string WithoutBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// The exact values of --steps --exact against the model's exact variant
// (data/exact/*.exact, from reference/trace_model.py --exact): each step the
// exact replay reached carries the model's fractions, every later one null,
// and the last line the model's solution, rank and condition number.
TEST(SolveTrace, ExactValuesAgreeWithTheModel) {
  for (const auto& entry : fs::directory_iterator(TAVORETH_EXACT_CASES)) {
    if (entry.path().extension() != ".in") continue;
    SCOPED_TRACE(entry.path().string());
    const Outcome plain = RunSolveTrace(entry.path(), "LC_ALL=C", "--steps");
    const Outcome exact = RunSolveTrace(entry.path(), "LC_ALL=C", "--steps --exact");
    EXPECT_EQ(exact.status, plain.status);
    EXPECT_EQ(exact.err, plain.err);
    std::vector<std::string> expected;
    for (const std::string& line :
         Lines(ReadFile(fs::path(entry.path()).replace_extension(".exact")))) {
      expected.push_back(WithoutBlanks(line));
    }
    ASSERT_FALSE(expected.empty());
    const std::string expected_system = expected.back();
    expected.pop_back();
    // The model's failure line is where the exact replay meets a zero divisor.
    std::string zero_divisor = "null";
    std::erase_if(expected, [&](const std::string& line) {
      const std::string failure = "{\"kind\":\"failure\"";
      if (!line.starts_with(failure)) return false;
      const bool answer = line.find("\"row\"") != std::string::npos;
      zero_divisor = std::string("{\"during\":\"") + (answer ? "answer\"" : "pair\"") +
                     line.substr(failure.size());
      return true;
    });

    std::vector<std::string> lines = Lines(exact.out);
    ASSERT_EQ(lines.size(), Lines(plain.out).size() + 1);
    const std::string system = lines.back();
    lines.pop_back();
    std::vector<std::string> reached;
    for (const std::string& json : lines) {
      const StepFields step = ReadStepLine(json);
      const std::string& kind = step.at("kind");
      if (kind == "failure") continue;
      std::vector<const char*> names = {"value"};
      std::string place;
      if (kind == "answer") {
        place = ",\"row\":" + step.at("row");
      } else {
        place = ",\"i\":" + step.at("i") + ",\"member\":" + step.at("member");
        names = {"before", "product", "after"};
        if (kind == "update") place += ",\"k\":" + step.at("k");
        if (kind == "pair") names = {"pivot", "del"};
      }
      std::string line = "{\"kind\":\"" + kind + "\"" + place;
      int nulls = 0;
      for (const char* name : names) {
        const std::string& value = step.at(std::string(name) + ".exact");
        nulls += value == "null";
        line += ",\"" + std::string(name) + "\":\"" + value + "\"";
      }
      // A step is reached with all its values or with none.
      EXPECT_TRUE(nulls == 0 || nulls == static_cast<int>(names.size())) << json;
      if (nulls == 0) reached.push_back(line + "}");
    }
    EXPECT_EQ(reached, expected);

    const std::size_t condition = expected_system.find("\"condition\":") + 12;
    ASSERT_EQ(system.substr(0, condition), expected_system.substr(0, condition));
    const std::string model =
        expected_system.substr(condition, expected_system.size() - condition - 1);
    const std::size_t after = system.find(",\"zero_divisor\":", condition);
    ASSERT_NE(after, std::string::npos) << system;
    const std::string ours = system.substr(condition, after - condition);
    EXPECT_EQ(system.substr(after), ",\"zero_divisor\":" + zero_divisor + "}");
    if (model == "null") {
      EXPECT_EQ(ours, "null");
    } else {
      // Both are the nearest double to the exact value.
      EXPECT_EQ(std::stod(ours), std::stod(model)) << ours << " " << model;
    }
  }
}

// The value of a step's field as the output wrote it: a hex float, or the
// exact fraction.
mpq_class HeldValue(const std::string& hex) { return exact::FromExtended(ReadHexFloat(hex)); }

// --exact=ulps writes the same lines as --exact with each fraction's place
// taken by the held value's distance from it: null where the fraction is
// null, 0 exactly where the held value is the exact one, and otherwise of
// the sign of held - exact.
TEST(SolveTrace, ExactUlpsStandWhereTheFractionsDo) {
  for (const auto& entry : fs::directory_iterator(TAVORETH_EXACT_CASES)) {
    if (entry.path().extension() != ".in") continue;
    SCOPED_TRACE(entry.path().string());
    const Outcome fractions = RunSolveTrace(entry.path(), "LC_ALL=C", "--steps --exact");
    const Outcome ulps = RunSolveTrace(entry.path(), "LC_ALL=C", "--steps --exact=ulps");
    EXPECT_EQ(ulps.status, fractions.status);
    EXPECT_EQ(ulps.err, fractions.err);
    const std::vector<std::string> exact_lines = Lines(fractions.out);
    const std::vector<std::string> ulps_lines = Lines(ulps.out);
    ASSERT_EQ(ulps_lines.size(), exact_lines.size());
    ASSERT_FALSE(ulps_lines.empty());
    EXPECT_EQ(ulps_lines.back(), exact_lines.back());
    int zeros = 0;
    for (std::size_t l = 0; l + 1 < ulps_lines.size(); ++l) {
      const StepFields with_fractions = ReadStepLine(exact_lines[l]);
      const StepFields with_ulps = ReadStepLine(ulps_lines[l]);
      ASSERT_EQ(with_ulps.size(), with_fractions.size()) << ulps_lines[l];
      for (const auto& [name, fraction] : with_fractions) {
        if (!name.ends_with(".exact")) {
          EXPECT_EQ(with_ulps.at(name), fraction) << name;
          continue;
        }
        const std::string value = name.substr(0, name.size() - 6);
        const std::string& distance = with_ulps.at(value + ".ulps");
        if (fraction == "null") {
          EXPECT_EQ(distance, "null") << ulps_lines[l];
          continue;
        }
        // Past the doubles (a residue where the exact value is 0) a string.
        if (distance != "inf" && distance != "-inf") {
          ASSERT_TRUE(testing_support::IsJson("[" + distance + "]")) << distance;
        }
        const int held_against_exact =
            cmp(HeldValue(with_fractions.at(value + ".hex")), mpq_class(fraction));
        const double number = std::stod(distance);
        EXPECT_EQ((number > 0) - (number < 0), (held_against_exact > 0) - (held_against_exact < 0))
            << value << " in " << ulps_lines[l];
        if (number == 0) ++zeros;
      }
    }
    // The stored values at least are held exactly.
    if (ulps.status == 0) {
      EXPECT_GT(zeros, 0);
    }
  }
}

// One division, rounded once to the 64-bit format and once to a double, is
// within half an ulp of the exact quotient and not on it.
TEST(SolveTrace, ExactUlpsOfOneRoundedDivision) {
  const fs::path input = WriteInput("one-division", "1\n0.1\t3\n");
  const Outcome outcome = RunSolveTrace(input, "LC_ALL=C", "--steps --exact=ulps");
  fs::remove(input);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> lines = Lines(outcome.out);
  ASSERT_EQ(lines.size(), 2u);
  const double ulps = std::stod(ReadStepLine(lines[0]).at("value.ulps"));
  EXPECT_NE(ulps, 0);
  EXPECT_LE(std::abs(ulps), 0.5 + 1.0 / 2048);
}

// --exact=system is the last line of --steps --exact without the zero
// divisor (no step is replayed), --exact=solution that without the
// condition number too; the status and standard error stay those of the
// 64-bit calculation.
TEST(SolveTrace, ExactSystemAloneIsTheLastLineWithoutTheSteps) {
  for (const auto& entry : fs::directory_iterator(TAVORETH_EXACT_CASES)) {
    if (entry.path().extension() != ".in") continue;
    SCOPED_TRACE(entry.path().string());
    const Outcome steps = RunSolveTrace(entry.path(), "LC_ALL=C", "--steps --exact");
    const std::vector<std::string> lines = Lines(steps.out);
    ASSERT_FALSE(lines.empty());
    const std::string& last = lines.back();
    const std::size_t zero_divisor = last.find(",\"zero_divisor\":");
    ASSERT_NE(zero_divisor, std::string::npos) << last;
    const std::string system_line = last.substr(0, zero_divisor) + "}\n";
    const std::size_t condition = last.find(",\"condition\":");
    ASSERT_NE(condition, std::string::npos) << last;
    const std::string solution_line = last.substr(0, condition) + "}\n";
    for (const auto& [argument, expected] :
         {std::pair{"--exact=system", system_line}, std::pair{"--exact=solution", solution_line}}) {
      const Outcome alone = RunSolveTrace(entry.path(), "LC_ALL=C", argument);
      EXPECT_EQ(alone.out, expected) << argument;
      EXPECT_EQ(alone.status, steps.status) << argument;
      EXPECT_EQ(alone.err, steps.err) << argument;
    }
  }
}

// Before a run that will write more than a gigabyte, one line on standard
// error says how much (and, for the fractions, what --exact=ulps would
// write); smaller runs say nothing. The output is /dev/full, so that the
// large run ends at its first write.
struct SizeCase {
  const char* name;
  int n;
  const char* arguments;
  const char* said;
};

class SolveTraceSize : public testing::TestWithParam<SizeCase> {};

TEST_P(SolveTraceSize, IsSaidBeforeALargeRun) {
  const SizeCase& c = GetParam();
  // Few-digit values, whose fractions grow to tens of gigabytes at N = 99.
  std::string text = std::to_string(c.n) + "\n";
  for (int r = 1; r <= c.n; ++r) {
    for (int col = 0; col <= c.n; ++col) {
      text += std::to_string((r * 37 + col * 101) % 9973 + 1) + "." +
              std::to_string((r * 13 + col * 7) % 90 + 10) + (col < c.n ? "\t" : "\n");
    }
  }
  const fs::path input = WriteInput(c.name, text);
  const Outcome outcome = RunSolveTrace(input, "LC_ALL=C", c.arguments, "/dev/full");
  fs::remove(input);
  EXPECT_EQ(outcome.status, 3);
  const std::string said = outcome.err.substr(0, outcome.err.find('\n') + 1);
  if (std::string(c.said).empty()) {
    EXPECT_TRUE(said.starts_with("solve-trace: cannot write")) << outcome.err;
  } else {
    EXPECT_TRUE(said.starts_with(c.said)) << said;
    EXPECT_NE(said.find(" GB to standard output (with --exact=ulps, about "), std::string::npos)
        << said;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SolveTraceSize,
                         testing::Values(SizeCase{"fractions_of_99", 99, "--steps --exact",
                                                  "solve-trace: this run will write about "},
                                         SizeCase{"ulps_of_99", 99, "--steps --exact=ulps", ""},
                                         SizeCase{"fractions_of_20", 20, "--steps --exact", ""}),
                         [](const testing::TestParamInfo<SizeCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// JSON numbers never follow the locale: under a decimal comma every line of
// --steps --exact is still JSON, the condition number among them.
TEST_F(CommaLocale, ExactLinesAreJson) {
  // What the checker is for: a number written the locale's way.
  ASSERT_FALSE(testing_support::IsJson("{\"condition\":1,7978723404255317}"));
  const fs::path input = WriteInput("comma-exact", "2\n0,7\t1\t-0,2\n0,6\t-0,3\t1\n");
  const Outcome outcome = RunSolveTrace(input, environment_, "--steps --exact");
  fs::remove(input);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::string> lines = Lines(outcome.out);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_TRUE(testing_support::IsJson(line)) << line;
  EXPECT_NE(lines.back().find("\"condition\":1.797872340425532,"), std::string::npos)
      << lines.back();
}

// The last line's condition number is the nearest double, or past the
// doubles the exact value's own magnitude; zero_divisor is "unknown" where
// the exact replay went no further than the 64-bit calculation, which
// stopped before the replay could tell.
struct ExactSystemCase {
  const char* name;
  const char* input;
  const char* condition;
  const char* zero_divisor;
};

class SolveTraceExactSystem : public testing::TestWithParam<ExactSystemCase> {};

TEST_P(SolveTraceExactSystem, ConditionAndZeroDivisor) {
  const ExactSystemCase& c = GetParam();
  const fs::path input = WriteInput(c.name, c.input);
  const Outcome outcome = RunSolveTrace(input, "LC_ALL=C", "--steps --exact");
  fs::remove(input);
  const std::vector<std::string> lines = Lines(outcome.out);
  ASSERT_FALSE(lines.empty());
  const std::string& last = lines.back();
  EXPECT_TRUE(testing_support::IsJson(last)) << last;
  EXPECT_NE(last.find(std::string("\"condition\":") + c.condition + ","), std::string::npos)
      << last;
  EXPECT_TRUE(last.ends_with(std::string("\"zero_divisor\":") + c.zero_divisor + "}")) << last;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolveTraceExactSystem,
    testing::Values(
        // diag(25, 3): 25/3, which a cut instead of a rounding writes 8.3333333333333321.
        ExactSystemCase{"twenty_five_thirds", "2\n1\t25\t0\n1\t0\t3\n", "8.333333333333334",
                        "{\"during\":\"pair\",\"i\":1,\"member\":2}"},
        // diag(1E300, 1E-12): about 1E312, past the doubles.
        ExactSystemCase{"past_the_doubles", "2\n1\t1E300\t0\n1\t0\t1E-12\n",
                        "1.0000000000000001e+312",
                        "{\"during\":\"pair\",\"i\":1,\"member\":2}"},
        // The 64-bit del overflows at the first pair; the exact replay, which
        // would go on without a zero divisor, stops with it.
        ExactSystemCase{"overflow_at_stage_1", "2\n1\t1E300\t1\n1\t1E-300\t1\n", "1e+300",
                        "\"unknown\""},
        ExactSystemCase{"sample", "2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\n", "1.797872340425532",
                        "null"}),
    [](const testing::TestParamInfo<ExactSystemCase>& param_info) {
      return std::string(param_info.param.name);
    });
#endif

}  // namespace
