// solve-trace: runs one calculation headless and prints what the window
// would show.
//
//   input:  the file named, or stdin when none is or it is "-": a system file
//           (files/system_file.h): line 1 the count text; line 1 + r the cells
//           of row r, TAB-separated (constant term, then coefficients of
//           variables 1, 2, ...).
//   stdout: every log line the calculation appends, then an empty line, then
//           "r<TAB>text" for each answer cell written, in order.
//   With --steps, stdout has instead one JSON object per step (step_lines.h);
//   with --steps --exact, their exact values too (or with --exact=ulps their
//   errors in ulps) and, after the last step, what the stored system is;
//   with --exact=system or --exact=solution that last line alone
//   (exact_step_texts.h).
//   stderr: on a failure, the error box's text; exit status 1.
//   Exit status 2, before any calculation, for input the grids cannot hold
//   or for an argument other than --help, --version or --steps.
//   Exit status 3 when stdout could not be written in full (a full disk, a
//   closed pipe), with a message naming the failure on stderr, at once.

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_line.h"
#include "console_text.h"
#include "input_file.h"
#include "output_failure.h"
#include "runtime/conversions.h"
#include "runtime/failures.h"
#include "solver/controls.h"
#include "solver/equations.h"
#include "solver/steps.h"
#include "step_lines.h"
#include "trace_input.h"
#include "utf8_arguments.h"

#ifdef TAVORETH_WITH_EXACT
#include "exact_step_texts.h"
#include "output_estimate.h"
#include "progress_line.h"
#endif

namespace {

// The input and output are bytes, as on every other system: Windows' text
// mode would add a '\r' before each '\n' written and drop those read.
void UseBinaryStandardStreams() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

constexpr int kCalculationFailedStatus = 1;

// Streams log lines straight to stdout (a large trace is never held in
// memory) and keeps the answers for after the log. With --steps, the steps
// take the place of both.
class StreamControls final : public solver::Controls {
 public:
  StreamControls(const tools::TraceInput& input, bool steps) : input_(input), steps_(steps) {}

  std::string CountText() override { return input_.count; }
  std::string ConstantCell(int row) override { return input_.Cell(0, row); }
  std::string CoefficientCell(int column, int row) override { return input_.Cell(column, row); }
  bool AppendLogLine(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    tools::EndIfOutputFailed();
    return true;
  }
  void SetAnswerCell(int row, std::string_view text) override {
    answers_.emplace_back(row, std::string(text));
  }

  void PrintAnswers() const {
    if (steps_) return;
    std::fputc('\n', stdout);
    for (const auto& [row, text] : answers_) std::fprintf(stdout, "%d\t%s\n", row, text.c_str());
  }

 private:
  const tools::TraceInput& input_;
  const bool steps_;
  std::vector<std::pair<int, std::string>> answers_;
};

#ifdef TAVORETH_WITH_EXACT
// Before a run of exact steps that will write more than a gigabyte, says so
// on standard error: the 64-bit calculation, run once without output (it
// takes milliseconds), tells how far the steps go.
void SayWhatTheStepsWillWrite(const tools::TraceInput& input, tools::ExactOutput output) {
  const tools::InputReach reach = tools::ReachOf(input);
  if (!reach.stored) return;
  const std::uint64_t bytes = tools::EstimatedBytes(*reach.stored, reach.last_stage, output);
  if (bytes <= tools::kBytesWorthSaying) return;
  std::string message =
      "solve-trace: this run will write about " + tools::SizeText(bytes) + " to standard output";
  if (output == tools::ExactOutput::kFractions) {
    message += " (with --exact=ulps, about " +
               tools::SizeText(tools::EstimatedBytes(*reach.stored, reach.last_stage,
                                                     tools::ExactOutput::kUlps)) +
               ")";
  }
  message += '\n';
  std::fwrite(message.data(), 1, message.size(), stderr);
}
#endif

int ReportOutputFailure(const std::string& message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  return tools::kOutputFailedStatus;
}

}  // namespace

int main(int argc, char* argv[]) {
  UseBinaryStandardStreams();
  tools::TreatWriteSignalsAsWriteFailures();
  tools::WriteConsolesAsUtf16();
  const std::vector<std::string> arguments = tools::Utf8Arguments(argc, argv);
  std::vector<const char*> argument_texts;
  for (const std::string& argument : arguments) argument_texts.push_back(argument.c_str());
  const tools::CommandLine command_line =
      tools::ReadCommandLine(static_cast<int>(argument_texts.size()), argument_texts.data());
  if (command_line.exit_status) return *command_line.exit_status;
  std::setlocale(LC_ALL, "");
  runtime::LoadDecimalSeparatorFromLocale();
  static char output_buffer[1 << 20];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);

  tools::InputRead read;
  try {
    read = tools::ReadInput(command_line.file);
  } catch (const std::bad_alloc&) {
    read.error = (command_line.file ? *command_line.file : std::string("standard input")) +
                 ": not enough memory to read it";
  }
  if (!read.text) {
    std::fprintf(stderr, "solve-trace: %s\n", read.error.c_str());
    return 2;
  }

  solver::EquationStore store;
  using tools::ExactOutput;
  // --exact=system and --exact=solution take the place of the steps.
  const bool exact_alone =
      command_line.exact == ExactOutput::kSystem || command_line.exact == ExactOutput::kSolution;
  const bool stepwise = command_line.steps || exact_alone;
  StreamControls controls(*read.text, stepwise);
#ifdef TAVORETH_WITH_EXACT
  const bool exact_steps = command_line.steps && command_line.exact != ExactOutput::kNone;
  if (exact_steps) SayWhatTheStepsWillWrite(*read.text, command_line.exact);
  tools::ProgressLine progress;
  tools::ExactStepTexts exact(command_line.exact, progress);
  tools::StepLines step_lines(stdout, exact_steps ? &exact : nullptr);
  solver::StepTee exact_then_lines(exact, step_lines);
  solver::StepSink& steps = exact_alone   ? static_cast<solver::StepSink&>(exact)
                            : exact_steps ? static_cast<solver::StepSink&>(exact_then_lines)
                                          : step_lines;
  const auto print_system_line = [&] {
    if (command_line.exact != ExactOutput::kNone) exact.PrintSystemLine(stdout);
  };
#else
  tools::StepLines step_lines(stdout);
  solver::StepSink& steps = step_lines;
  const auto print_system_line = [] {};
#endif
  try {
    if (stepwise) {
      tools::EndingOnOutputFailure ending(steps);
      solver::Calculate(store, controls, ending);
    } else {
      solver::Calculate(store, controls);
    }
  } catch (const runtime::Failure& failure) {
    print_system_line();
    controls.PrintAnswers();
    const std::optional<std::string> output_failure = tools::FlushOutput();
    const std::string box = runtime::ErrorBoxText(failure.Message()) + '\n';
    std::fwrite(box.data(), 1, box.size(), stderr);
    // Output that is not all there outweighs the failure it reports.
    return output_failure ? ReportOutputFailure(*output_failure) : kCalculationFailedStatus;
  }
  print_system_line();
  controls.PrintAnswers();
  const std::optional<std::string> output_failure = tools::FlushOutput();
  return output_failure ? ReportOutputFailure(*output_failure) : 0;
}
