// The steps the elimination reports: that they carry the whole trace, that
// they are numbered as they happen and matched to the lines they write, and
// that any of them computes again from the stage checkpoints.

#include "solver/steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "recording_controls.h"
#include "runtime/failures.h"
#include "solver/checkpoints.h"
#include "solver/equations.h"
#include "solver/step_numbering.h"
#include "solver/trace.h"
#include "trace_input.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RecordingControls;

// Runs systems through solver::Calculate and checks what it reports to its step sinks. The first
// test records the events, plays them into a solver::Trace and compares the log with the stored
// expected outputs. The second lets a trace, an observer and the stage checkpoints follow one live
// calculation, then holds the step numbering and a replay of each step against what the observer
// saw. The last looks at where and why a failure was reported. Systems are entered through
// recording controls, and a failing calculation both tells its sinks and throws, so the steps
// before the failure can still be compared.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Controls over one of the runner's inputs.
class InputControls final : public RecordingControls {
 public:
  // The count is a plain member of the base and has to be filled in here, while cells are fetched
  // when asked for. The body reads input_, because the parameter has already been moved from.
  explicit InputControls(tools::TraceInput input) : input_(std::move(input)) {
    count = input_.count;
  }
  // Column 0 of the input holds the constant terms, so coefficient columns start at 1 and pass
  // through unchanged.
  std::string ConstantCell(int row) override { return input_.Cell(0, row); }
  std::string CoefficientCell(int column, int row) override { return input_.Cell(column, row); }

 private:
  tools::TraceInput input_;
};

struct StageStart {
  int i;
  // Held by value because the calculation goes on changing its store. With a reference, a later
  // Play would show the final numbers at the start of every stage.
  solver::EquationStore store;
};
struct Failure {
  solver::StepPlace place;
  double del, before;
  runtime::Extended product;
  // Kept as text so that the event does not depend on the thrown failure; Play builds a new
  // runtime::Failure from it.
  std::string message;
};
using Event = std::variant<StageStart, solver::PairStep, solver::UpdateStep, solver::ConstantStep,
                           solver::AnswerStep, Failure>;

// Keeps every step, with a copy of the store as each stage begins.
class StepRecorder final : public solver::StepSink {
 public:
  std::vector<Event> events;

  void StageBegins(int i, const solver::EquationStore& store) override {
    events.emplace_back(StageStart{i, store});
  }
  void PairBegins(const solver::PairStep& step) override { events.emplace_back(step); }
  void CoefficientUpdated(const solver::UpdateStep& step) override { events.emplace_back(step); }
  void ConstantUpdated(const solver::ConstantStep& step) override { events.emplace_back(step); }
  void AnswerDivided(const solver::AnswerStep& step) override { events.emplace_back(step); }
  void Failed(const solver::FailureStep& step) override {
    events.emplace_back(
        Failure{step.place, step.del, step.before, step.product, step.failure.Message()});
  }

  // Tells the recorded steps again, as the calculation told them.
  void Play(solver::StepSink& sink) const {
    // An event holds exactly one alternative, so one of these tests matches and the sink hears the
    // steps in the order they were recorded.
    for (const Event& event : events) {
      if (const auto* start = std::get_if<StageStart>(&event))
        sink.StageBegins(start->i, start->store);
      if (const auto* pair = std::get_if<solver::PairStep>(&event)) sink.PairBegins(*pair);
      if (const auto* update = std::get_if<solver::UpdateStep>(&event))
        sink.CoefficientUpdated(*update);
      if (const auto* constant = std::get_if<solver::ConstantStep>(&event))
        sink.ConstantUpdated(*constant);
      if (const auto* answer = std::get_if<solver::AnswerStep>(&event)) sink.AnswerDivided(*answer);
      if (const auto* failure = std::get_if<Failure>(&event)) {
        // A named local, so that it is still alive while the sink handles the step that carries
        // it.
        const runtime::Failure what(failure->message);
        sink.Failed({failure->place, failure->del, failure->before, failure->product, what});
      }
    }
  }
};

// The log part of an expected output: every line before the empty one.
std::vector<std::string> ExpectedLog(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  // Stops at the first empty line or at the end of the text: "a\nb\n\nc" gives a and b. The files
  // are read as binary, so a line holding just a carriage return would not count as empty.
  for (std::string line; std::getline(in, line) && !line.empty();) lines.push_back(line);
  return lines;
}

// The calculation runs with the recorder as its one sink, and the trace is made afterwards from
// the recording. A match therefore shows that the events alone carry all that the trace needs.
TEST(Steps, RecordedStepsMakeEveryExpectedTraceExactly) {
  const fs::path cases = fs::path(TAVORETH_TEST_DATA) / "traces";
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(cases)) {
    if (entry.path().extension() != ".in") continue;
    const tools::ParsedInput parsed = tools::ParseTraceInput(ReadFile(entry.path()));
    ASSERT_TRUE(parsed.input) << entry.path();
    InputControls controls(*parsed.input);
    solver::EquationStore store;
    StepRecorder recorder;
    try {
      // A case that fails is compared like the others: the recorder already holds its steps up to
      // and including the failure, so the exception itself can be dropped.
      solver::Calculate(store, controls, recorder);
    } catch (const runtime::Failure&) {
    }
    EXPECT_TRUE(controls.log.empty()) << "only a trace sink writes the log";
    // Separate controls, so that the log compared below holds just what the replay wrote.
    RecordingControls rendered;
    solver::Trace trace(rendered);
    recorder.Play(trace);
    EXPECT_EQ(rendered.log, ExpectedLog(ReadFile(fs::path(entry.path()).replace_extension(".out"))))
        << entry.path();
    ++checked;
  }
  // Without this the test would pass on a folder that has no .in files.
  EXPECT_GT(checked, 0);
}

// Systems with their outcome: the sample, a zero pivot, the identity (whose
// first del divides by zero), an overflow in an update, a failed answer, and
// a random N = 5 system.
struct System {
  const char* name;
  std::vector<std::vector<std::string>> rows;  // constant term, coefficients
  bool fails;
};

// The order matters: the failure test below picks the identity, the overflow and the failed answer
// by their indices 2, 3 and 4. New systems belong after those.
std::vector<System> Systems() {
  // In the overflow system the first coefficients are 1 and -1, so eliminating the first unknown
  // adds 1e308 to 1e308. The 2e308 is beyond the largest double, about 1.8e308.
  std::vector<System> systems = {
      {"sample", {{"0.7", "1", "-0.2"}, {"0.6", "-0.3", "1"}}, false},
      {"zero pivot", {{"1", "0", "1"}, {"2", "1", "1"}}, true},
      {"identity", {{"1", "1", "0"}, {"1", "0", "1"}}, true},
      {"overflow in update", {{"1", "1", "1e308"}, {"1", "-1", "1e308"}}, true},
      {"answer fails",
       {{"0", "-1", "-1", "0.5"}, {"4", "-2", "0", "3"}, {"4", "-1", "0.5", "2"}},
       true},
  };
  // The seed is fixed so that a failure repeats from run to run. The distribution's mapping is
  // left to the standard library, so another library may give other numbers.
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> digits(-999, 999);
  System five{"random N = 5", {}, false};
  for (int r = 1; r <= 5; ++r) {
    std::vector<std::string> row;
    for (int c = 0; c <= 5; ++c) {
      // Diagonal coefficients lie between 4001.5 and 5999.5, the other values between -999.5 and
      // 999.5. Four others in a row sum to at most 3998 in magnitude, less than the diagonal, so
      // the system has a single solution. The ".5" also keeps any value from being 0.
      row.push_back(std::to_string(digits(random) + (c == r ? 5000 : 0)) + ".5");
    }
    five.rows.push_back(row);
  }
  systems.push_back(five);
  return systems;
}

// Turns the 0-based rows into the 1-based keys of the controls, with the column first. In the
// sample, rows[1] puts "0.6" in constants[2] and "-0.3" in coefficients[{1, 2}].
void Enter(RecordingControls& controls, const System& system) {
  controls.count = std::to_string(system.rows.size());
  for (std::size_t r = 0; r < system.rows.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    controls.constants[row] = system.rows[r][0];
    for (std::size_t c = 1; c < system.rows[r].size(); ++c) {
      controls.coefficients[{static_cast<int>(c), row}] = system.rows[r][c];
    }
  }
}

// N doubles of every coefficient column, then the constant terms.
std::vector<double> Contents(const solver::EquationStore& store) {
  // Index 0 and the cells past VarCount are left out, as they are no part of the system. For N = 2
  // this gives six values: two columns of two, then two constant terms.
  std::vector<double> values;
  for (int c = 1; c <= store.VarCount; ++c) {
    values.insert(values.end(), store.keisuu[c].begin() + 1,
                  store.keisuu[c].begin() + 1 + store.VarCount);
  }
  values.insert(values.end(), store.oya.begin() + 1, store.oya.begin() + 1 + store.VarCount);
  return values;
}

// Fields that a kind does not use keep their defaults, which matters because places are compared
// whole. A StageStart has no place, and passing one would throw std::bad_variant_access.
solver::StepPlace PlaceOf(const Event& event) {
  using solver::StepKind;
  if (const auto* pair = std::get_if<solver::PairStep>(&event)) {
    return {.kind = StepKind::kPair, .i = pair->i, .member = pair->member};
  }
  if (const auto* update = std::get_if<solver::UpdateStep>(&event)) {
    return {.kind = StepKind::kUpdate, .i = update->i, .member = update->member, .k = update->k};
  }
  if (const auto* constant = std::get_if<solver::ConstantStep>(&event)) {
    return {.kind = StepKind::kConstant, .i = constant->i, .member = constant->member};
  }
  if (const auto* answer = std::get_if<solver::AnswerStep>(&event)) {
    return {.kind = StepKind::kAnswer, .row = answer->row};
  }
  return std::get<Failure>(event).place;
}

// What one live calculation showed after each step: its place, the store,
// and the trace lines it had written.
struct Observed {
  solver::StepPlace place;
  std::vector<double> store;
  std::size_t lines_before, lines_after;
  bool failed;
};

// Holds references to the store and log in use, so both must outlive it. Steps are noted in the
// order they arrive, which makes the position in seen the step's index.
class Observer final : public solver::StepSink {
 public:
  Observer(const solver::EquationStore& store, const RecordingControls& log)
      : store_(store), log_(log) {}
  std::vector<Observed> seen;

  // A stage's start is not a numbered step. Lines written there would be counted with the step
  // that follows, since the line count moves on in Note alone.
  void StageBegins(int, const solver::EquationStore&) override {}
  void PairBegins(const solver::PairStep& step) override { Note(step, false); }
  void CoefficientUpdated(const solver::UpdateStep& step) override { Note(step, false); }
  void ConstantUpdated(const solver::ConstantStep& step) override { Note(step, false); }
  void AnswerDivided(const solver::AnswerStep& step) override { Note(step, false); }
  void Failed(const solver::FailureStep& step) override {
    // Note takes nothing but the place from the event, so the numbers and message can stay empty.
    Note(Failure{step.place, 0, 0, {}, ""}, true);
  }

 private:
  void Note(const Event& event, bool failed) {
    seen.push_back({PlaceOf(event), Contents(store_), lines_, log_.log.size(), failed});
    lines_ = log_.log.size();
  }
  const solver::EquationStore& store_;
  const RecordingControls& log_;
  std::size_t lines_ = 0;
};

TEST(Steps, NumberedInOrderWithTheLinesTheyWriteAndReplayedFromCheckpoints) {
  for (const System& system : Systems()) {
    SCOPED_TRACE(system.name);
    RecordingControls controls;
    Enter(controls, system);
    solver::EquationStore store;
    solver::Trace trace(controls);
    Observer observer(store, controls);
    solver::StageCheckpoints checkpoints;
    // The trace has to hear of a step before the observer does, or the log size noted for that
    // step would miss its lines.
    solver::StepTee traced(trace, observer);
    solver::StepTee all(traced, checkpoints);
    bool failed = false;
    try {
      solver::Calculate(store, controls, all);
    } catch (const runtime::Failure&) {
      failed = true;
    }
    ASSERT_EQ(failed, system.fails);
    ASSERT_EQ(checkpoints.Failure().has_value(), failed);
    // Read after the calculation, which is what fills the store from the controls.
    const int n = store.VarCount;
    const solver::StepNumbering numbering(n);
    const auto count = static_cast<std::int64_t>(observer.seen.size());
    ASSERT_EQ(checkpoints.StepCount(), count);
    // A failed run ends early, so its step count need not reach the full count for N.
    if (!failed) {
      EXPECT_EQ(numbering.Count(), count);
    }

    for (std::int64_t index = 0; index < count; ++index) {
      const Observed& step = observer.seen[static_cast<std::size_t>(index)];
      SCOPED_TRACE(index);
      EXPECT_EQ(numbering.IndexOf(step.place), index);
      if (!step.failed) {
        EXPECT_EQ(numbering.PlaceOf(index), step.place);
      }
      const solver::TraceLines lines = numbering.LinesOf(step.place, step.failed);
      EXPECT_EQ(static_cast<std::size_t>(lines.count), step.lines_after - step.lines_before);
      if (lines.count > 0) {
        // Lines are numbered from 1 and lines_before is a count, hence the 1 added.
        EXPECT_EQ(lines.first, static_cast<std::int64_t>(step.lines_before) + 1);
        for (std::int64_t line = lines.first; line < lines.first + lines.count; ++line) {
          EXPECT_EQ(numbering.StepOfLine(line), index) << "line " << line;
        }
      }
      // A fresh store for each index, so that nothing left by an earlier replay can hide a missing
      // value.
      solver::EquationStore replayed;
      solver::StepSink silent;
      EXPECT_EQ(solver::Replay(checkpoints, index, replayed, silent), step.place);
      // The doubles are compared with ==, without tolerance, so a replay must repeat the
      // arithmetic exactly. This covers the failed step too, with the store as the failure left
      // it.
      EXPECT_EQ(Contents(replayed), step.store);
    }
  }
}

// Uses the checkpoints as the one sink, which shows that they learn of a failure without a trace
// beside them. The unreadable cell "x" fails before any step, so its expected place is the default
// one.
TEST(Steps, FailureIsToldWithTheStepItHappenedIn) {
  const struct {
    const char* name;
    System system;
    solver::StepPlace place;
    solver::FailureKind kind;
  } cases[] = {
      {"identity",
       Systems()[2],
       {.kind = solver::StepKind::kPair, .i = 1, .member = 2},
       solver::FailureKind::kZeroDivide},
      {"overflow in update",
       Systems()[3],
       {.kind = solver::StepKind::kUpdate, .i = 1, .member = 2, .k = 2},
       solver::FailureKind::kOverflow},
      {"answer",
       Systems()[4],
       {.kind = solver::StepKind::kAnswer, .row = 2},
       solver::FailureKind::kZeroDivide},
      {"reading", {"bad cell", {{"x", "1"}}, true}, {}, solver::FailureKind::kConversion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingControls controls;
    Enter(controls, c.system);
    solver::EquationStore store;
    solver::StageCheckpoints checkpoints;
    EXPECT_THROW(solver::Calculate(store, controls, checkpoints), runtime::Failure);
    // Asserted, because the two checks below read through the optional.
    ASSERT_TRUE(checkpoints.Failure());
    EXPECT_EQ(checkpoints.Failure()->place, c.place);
    EXPECT_EQ(checkpoints.Failure()->kind, c.kind);
  }
}

}  // namespace
