// The steps view's exact side as the user meets it: from opening the view
// until the first stage's exact values show (the tooltip of the first
// cell), and until every stage's are in (the status says so); what the
// exact side holds in memory once done, what is left after the view's
// calculation is replaced by a small one, and after the view closes; and
// the longest the window's
// thread waits on the exact side: each of start, restart (a new
// calculation while one runs), cancel, drop (finished results replaced)
// and close timed on its own, and the longest gap between the event
// loop's turns while the exact side works in the background. Then, on a
// system of exponents from -150 to 150 that overflows early in 64 bits,
// how long the exact side works and what it holds, the 64-bit run having
// stopped. Runs on the offscreen platform; not a test.
//
//   exact_side_bench [N ...]     (default: 99)

#include <malloc.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "Unit1.h"
#include "bench_system.h"
#include "bench_measures.h"
#include "log/LogPane.h"
#include "runtime/conversions.h"
#include "runtime/failures.h"
#include "solver/controls.h"
#include "solver/equations.h"
#include "steps/CalculationRecord.h"
#include "steps/StepsView.h"

namespace {

// The first cell's tooltip carries its exact value once the exact side has
// it, as a line of its own after what marks the cell (the first cell of the
// first step is the pivot).
bool ShowsExactValue(const QAbstractItemModel& model) {
  const QStringList lines =
      model.data(model.index(0, 0), Qt::ToolTipRole).toString().split(u'\n');
  return std::any_of(lines.begin(), lines.end(), [](const QString& line) {
    return line.startsWith(QStringLiteral("正確には"));
  });
}

double InUseMegabytes() { return static_cast<double>(mallinfo2().uordblks) / 1e6; }

// The bench's system, read from texts without a trace, as a calculation
// the view can be given directly.
class SystemControls final : public solver::Controls {
 public:
  explicit SystemControls(int n) : n_(n) {}
  std::string CountText() override { return runtime::IntToStr(n_); }
  std::string ConstantCell(int row) override { return bench_system::Constant(row); }
  std::string CoefficientCell(int column, int row) override {
    return bench_system::Coefficient(n_, column, row);
  }
  bool AppendLogLine(std::string_view) override { return true; }
  void SetAnswerCell(int, std::string_view) override {}

 private:
  int n_;
};

// Values of three digits times 10 to an exponent from -150 to 150.
class WideControls final : public solver::Controls {
 public:
  explicit WideControls(int n) : n_(n) {}
  std::string CountText() override { return runtime::IntToStr(n_); }
  std::string ConstantCell(int) override { return Value(); }
  std::string CoefficientCell(int, int) override { return Value(); }
  bool AppendLogLine(std::string_view) override { return true; }
  void SetAnswerCell(int, std::string_view) override {}

 private:
  std::string Value() {
    std::uniform_int_distribution<int> digits(100, 999);
    std::uniform_int_distribution<int> exponent(-150, 150);
    return runtime::IntToStr(digits(random_)) + "E" + runtime::IntToStr(exponent(random_));
  }
  int n_;
  std::mt19937 random_{99};
};

SharedRecord RecordOf(LogPane& log, solver::Controls& controls) {
  auto record = std::make_shared<CalculationRecord>(log);
  solver::EquationStore store;
  try {
    solver::Calculate(store, controls, record->Checkpoints());
  } catch (const runtime::Failure&) {
  }
  return record;
}

SharedRecord RecordOf(LogPane& log, int n) {
  SystemControls controls(n);
  return RecordOf(log, controls);
}

// The longest gap between two turns of the event loop while it runs.
class LoopGaps {
 public:
  LoopGaps() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double now = Milliseconds(clock_);
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void Start() {
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  double Longest() const { return longest_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  double last_ = 0;
  double longest_ = 0;
};

// Runs the event loop until `done`, up to `seconds`; false on time out.
bool RunUntil(const std::function<bool()>& done, double seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (static_cast<double>(clock.elapsed()) > seconds * 1000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

double Timed(const std::function<void()>& action) {
  QElapsedTimer clock;
  clock.start();
  action();
  return Milliseconds(clock);
}

// How long the wide system's exact side is let run before it is cancelled.
constexpr double kWideSeconds = 60;

void Settle(double seconds) {
  RunUntil([] { return false; }, seconds);
}

// The view opens at the failed step, which shows its stage's exact values
// and, once the exact solution is in, what the stored system is.
bool RunWide(int n) {
  auto form = std::make_unique<TForm1>();
  form->show();
  QApplication::processEvents();
  auto& log = *form->findChild<LogPane*>(QStringLiteral("Log"));
  WideControls controls(n);
  const SharedRecord wide = RecordOf(log, controls);
  if (!wide->Checkpoints().Failure()) {
    std::fprintf(stderr, "N=%d: the wide system did not fail in 64 bits\n", n);
    return false;
  }
  Settle(0.2);
  const double resident_before = ResidentMegabytes();
  form->findChild<QShortcut*>(QStringLiteral("ShowStepsShortcut"))->activated();
  auto* view = form->findChild<StepsView*>(QStringLiteral("StepsView"));
  QElapsedTimer clock;
  clock.start();
  view->ShowRecord(wide, wide->DefaultStep());
  const QAbstractItemModel& model = *view->findChild<QTableView*>(QStringLiteral("Matrix"))->model();
  auto* cancel = view->findChild<QPushButton*>(QStringLiteral("ExactCancel"));
  double peak = 0;
  const auto measure = [&] { peak = std::max(peak, ResidentMegabytes() - resident_before); };
  RunUntil(
      [&] {
        measure();
        return !cancel->isVisibleTo(view) ||
               ShowsExactValue(model);
      },
      kWideSeconds);
  const double values_s = Milliseconds(clock) / 1000;
  const bool done = RunUntil(
      [&] {
        measure();
        return !cancel->isVisibleTo(view);
      },
      kWideSeconds - values_s);
  const double done_s = Milliseconds(clock) / 1000;
  const double cancel_ms = done ? 0 : Timed([&] { cancel->click(); });
  const auto& status = *view->findChild<QLabel*>(QStringLiteral("ExactStatus"));
  std::printf(
      "      exponents -150..150, failing in 64 bits at step %lld of stage %d: the failed step's "
      "exact values after %.2f s; %s after %.1f s (%s), resident peak +%.0f MB%s\n",
      static_cast<long long>(wide->StepCount()), wide->Checkpoints().StagesBegun(), values_s,
      done ? "done" : "still running, cancelled", done_s, qPrintable(status.text()), peak,
      done ? "" : qPrintable(QStringLiteral(", cancel %1 ms").arg(cancel_ms, 0, 'f', 1)));
  std::fflush(stdout);
  return true;
}

bool Run(int n) {
  auto form = std::make_unique<TForm1>();
  form->show();
  QApplication::processEvents();
  auto& log = *form->findChild<LogPane*>(QStringLiteral("Log"));
  const SharedRecord first = RecordOf(log, n);
  const SharedRecord second = RecordOf(log, n);
  const SharedRecord small = RecordOf(log, 2);
  Settle(0.2);
  const double resident_before = ResidentMegabytes();
  const double in_use_before = InUseMegabytes();

  // Start: the view opened on the first calculation.
  form->findChild<QShortcut*>(QStringLiteral("ShowStepsShortcut"))->activated();
  auto* view = form->findChild<StepsView*>(QStringLiteral("StepsView"));
  QElapsedTimer since_open;
  since_open.start();
  const double start_ms = Timed([&] { view->ShowRecord(first, 0); });
  const QAbstractItemModel& model = *view->findChild<QTableView*>(QStringLiteral("Matrix"))->model();
  const auto& status = *view->findChild<QLabel*>(QStringLiteral("ExactStatus"));
  const auto first_values = [&] {
    return ShowsExactValue(model);
  };
  const auto all_done = [&] { return status.text() == QStringLiteral("正確な値: 計算済み (丸めなし)"); };
  LoopGaps gaps;
  gaps.Start();
  if (!RunUntil(first_values, 120)) {
    std::fprintf(stderr, "N=%d: no exact values\n", n);
    return false;
  }
  const double first_ms = Milliseconds(since_open);
  if (!RunUntil(all_done, 300)) {
    std::fprintf(stderr, "N=%d: the exact side did not finish: %s\n", n,
                 qPrintable(status.text()));
    return false;
  }
  const double all_ms = Milliseconds(since_open);
  gaps.Stop();
  Settle(0.2);
  const double held_resident = ResidentMegabytes() - resident_before;
  const double held_in_use = InUseMegabytes() - in_use_before;

  // Drop: finished results replaced by the second calculation's run.
  const double drop_ms = Timed([&] { view->ShowRecord(second, 0); });
  // Restart: a new calculation while that one runs.
  Settle(0.5);
  const double restart_ms = Timed([&] { view->ShowRecord(first, 0); });
  // Cancel, and start again by hand.
  Settle(0.5);
  auto* cancel = view->findChild<QPushButton*>(QStringLiteral("ExactCancel"));
  const double cancel_ms = Timed([&] { cancel->click(); });
  RunUntil([&] { return !cancel->isVisibleTo(view); }, 60);
  auto* again = view->findChild<QPushButton*>(QStringLiteral("ExactRestart"));
  const double again_ms = Timed([&] { again->click(); });
  // Given back: the view on a small calculation once the large one is done.
  RunUntil(all_done, 300);
  view->ShowRecord(small, 0);
  RunUntil(all_done, 60);
  Settle(1.0);
  const double left_resident = ResidentMegabytes() - resident_before;
  const double left_in_use = InUseMegabytes() - in_use_before;
  // Closed: the view back on a large calculation, done, then closed as
  // Escape closes it.
  view->ShowRecord(first, 0);
  RunUntil(all_done, 300);
  view->close();
  Settle(1.0);
  const double closed_resident = ResidentMegabytes() - resident_before;
  const double closed_in_use = InUseMegabytes() - in_use_before;
  form->findChild<QShortcut*>(QStringLiteral("ShowStepsShortcut"))->activated();
  // Close while the exact side runs.
  view->ShowRecord(second, 0);
  Settle(0.5);
  const double close_ms = Timed([&] {
    form->close();
    form.reset();
  });

  std::printf(
      "N=%-3d first stage's exact values %.0f ms after opening, all stages %.2f s\n"
      "      held once done: resident +%.1f MB, in use +%.1f MB; after the view moved to N = 2:"
      " resident +%.1f MB, in use +%.1f MB; after the view closed: resident +%.1f MB, in use"
      " +%.1f MB\n"
      "      waits on the window's thread: start %.1f ms, drop %.1f ms, restart %.1f ms, "
      "cancel %.1f ms, start again %.1f ms, close %.1f ms; longest event-loop gap while it "
      "ran %.1f ms\n",
      n, first_ms, all_ms / 1000, held_resident, held_in_use, left_resident, left_in_use,
      closed_resident, closed_in_use, start_ms, drop_ms, restart_ms, cancel_ms, again_ms, close_ms,
      gaps.Longest());
  std::fflush(stdout);
  return RunWide(n);
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench_system::RunForEachCount(argc, argv, {99}, Run);
}
