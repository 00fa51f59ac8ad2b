// 計算 in the window, from the click until the log holds the trace and the
// answers are written, beside the core's own time for the same system: the
// same calculation over plain texts, its lines measured against the same
// capacity and then dropped. Then the first key typed into the log after
// it, and the window's resident memory after five edits of the log. Runs on
// the offscreen platform; not a test.
//
//   window_bench [N ...]     (default: 10 20 99)
//
// Peak memory is the process's peak so far (getrusage), so give one N per
// run to see that N's own peak.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "bench_measures.h"
#include "bench_system.h"
#include "grids/GridCells.h"
#include "log/LogPane.h"
#include "log/LogWriter.h"
#include "runtime/conversions.h"
#include "runtime/failures.h"
#include "solver/controls.h"
#include "solver/equations.h"

namespace {

using bench_system::Coefficient;
using bench_system::Constant;

class CoreOnly final : public solver::Controls {
 public:
  CoreOnly(int n, qsizetype room) : n_(n), room_(room) {}

  std::string CountText() override { return runtime::IntToStr(n_); }
  std::string ConstantCell(int row) override { return Constant(row); }
  std::string CoefficientCell(int column, int row) override { return Coefficient(n_, column, row); }
  bool AppendLogLine(std::string_view line) override {
    const qsizetype added = Utf16Length(line) + 1;
    if (full_ || added > room_) return !(full_ = true);
    room_ -= added;
    ++lines_;
    return true;
  }
  void SetAnswerCell(int row, std::string_view) override { last_answer_ = row; }

  long lines() const { return lines_; }
  bool full() const { return full_; }
  int last_answer() const { return last_answer_; }

 private:
  int n_;
  qsizetype room_;
  bool full_ = false;
  long lines_ = 0;
  int last_answer_ = 0;
};

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool Run(int n) {
  // The core first: should the system fail, the window would show a box
  // and wait for a click that never comes.
  CoreOnly core(n, kLogCapacity - 3);
  solver::EquationStore store;
  QElapsedTimer clock;
  clock.start();
  try {
    solver::Calculate(store, core);
  } catch (const runtime::Failure& e) {
    std::fprintf(stderr, "N=%d fails: %s\n", n, e.what());
    return false;
  }
  const double core_seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

  auto form = std::make_unique<TForm1>();
  form->show();
  QApplication::processEvents();
  bench_system::Enter(*form, n);
  auto& calculate = *form->findChild<QPushButton*>(QStringLiteral("Button1"));
  clock.restart();
  calculate.click();
  const double window_seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  QApplication::processEvents();
  const double shown_seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

  LogPane& log = *form->findChild<LogPane*>(QStringLiteral("Log"));
  const auto& answers = *form->findChild<QTableWidget*>(QStringLiteral("StringGrid3"));
  const LogLines& lines = log.Lines();
  // Below the log's first line: the trace lines that fit, and where one did
  // not, the note that the log is full.
  const long window_lines = static_cast<long>(lines.Count()) - 1;
  const bool noted = lines.Utf8(lines.Count() - 1) == kLogFullNote;
  const long expected = core.lines() + (core.full() ? 1 : 0);
  const bool answered = !grid::Text(answers, 0, n).isEmpty() && core.last_answer() == n;
  std::printf(
      "N=%-3d window %8.3f s (%8.3f s with the repaint)  core %8.3f s  ratio %5.2f  "
      "lines %ld (core %ld%s)  log %lld chars  answers %s  peak %.0f MB\n",
      n, window_seconds, shown_seconds, core_seconds, window_seconds / core_seconds, window_lines,
      core.lines(), core.full() ? " + the full-log note" : "",
      static_cast<long long>(lines.Size()),
      answered ? "written" : "MISSING", PeakMegabytes());
  std::fflush(stdout);
  const double calculated_megabytes = ResidentMegabytes();
  // The first key typed, at the end of the trace where the caret is.
  log.setFocus();
  const auto type = [&log](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&log, &press);
    QApplication::processEvents();
  };
  clock.restart();
  type(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  std::printf("N=%-3d first key typed into the log %8.3f s\n", n,
              static_cast<double>(clock.nsecsElapsed()) / 1e9);
  // Four more edits: a line end in the middle of the trace, a character
  // deleted there, the next million characters selected and deleted, and
  // that undone.
  const std::int64_t middle = lines.Start(lines.Count() / 2) + 3;
  log.SetSelection(middle, middle);
  type(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  type(Qt::Key_Backspace, Qt::NoModifier, {});
  log.SetSelection(middle, middle + 1'000'000);
  type(Qt::Key_Delete, Qt::NoModifier, {});
  type(Qt::Key_Z, Qt::ControlModifier, {});
  std::printf(
      "N=%-3d memory after 計算 %6.0f MB, after five edits of the log %6.0f MB (log %lld chars)\n",
      n, calculated_megabytes, ResidentMegabytes(), static_cast<long long>(log.TextSize()));
  std::fflush(stdout);
  return answered && window_lines == expected && noted == core.full();
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench_system::RunForEachCount(argc, argv, {10, 20, 99}, Run);
}
