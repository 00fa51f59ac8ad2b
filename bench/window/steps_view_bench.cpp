// The steps view on the window's latest calculation: how long it takes to
// open, how long a move to any step takes (the step computed again from its
// stage's checkpoint, the table repainted), and how much memory the view
// adds to the form's; and how long the HTML page takes to write with the
// exact values, and its size (every step up to N = 20, stage 1 beyond). Runs on the offscreen platform; not a
// test.
//
//   steps_view_bench [N ...]     (default: 20 99)

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Unit1.h"
#include "bench_system.h"
#include "bench_measures.h"
#include "grids/GridCells.h"
#include "steps/ExactPanel.h"
#include "steps/StepWalk.h"
#include "steps/StepsHtml.h"
#include "steps/StepsView.h"

namespace {

struct Figures {
  double median = 0;
  double worst = 0;
};

Figures Summary(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

bool Run(int n) {
  const auto form = bench_system::Calculated<TForm1>(n);
  const double form_megabytes = ResidentMegabytes();

  // Open: the shortcut until the view has drawn itself.
  QElapsedTimer clock;
  clock.start();
  form->findChild<QShortcut*>(QStringLiteral("ShowStepsShortcut"))->activated();
  auto* view = form->findChild<StepsView*>(QStringLiteral("StepsView"));
  view->repaint();
  QApplication::processEvents();
  const double open_ms = Milliseconds(clock);
  if (view->StepCount() == 0) {
    std::fprintf(stderr, "N=%d: no steps\n", n);
    return false;
  }

  const std::int64_t last = view->StepCount() - 1;
  const auto move = [&](std::int64_t index) {
    clock.restart();
    view->ShowStep(index);
    view->repaint();
    return Milliseconds(clock);
  };
  const double first_to_last = move(last);
  const double last_to_first = move(0);
  std::vector<double> jumps;
  std::mt19937_64 random(15);
  std::uniform_int_distribution<std::int64_t> anywhere(0, last);
  for (int i = 0; i < 200; ++i) jumps.push_back(move(anywhere(random)));
  std::vector<double> nexts;
  for (int i = 0; i < 200; ++i) nexts.push_back(move(view->CurrentStep() + 1));
  const Figures jump = Summary(jumps);
  const Figures next = Summary(nexts);

  // A reopen on the same calculation, the window already built.
  view->close();
  clock.restart();
  form->findChild<QShortcut*>(QStringLiteral("ShowStepsShortcut"))->activated();
  view->repaint();
  QApplication::processEvents();
  const double reopen_ms = Milliseconds(clock);

  const double view_megabytes = ResidentMegabytes() - form_megabytes;
  {
    // The page as the window writes it, with the exact values once they are
    // in: every step up to N = 20, beyond that the first stage.
    QElapsedTimer waited;
    waited.start();
    while (!view->Exact().Results() && waited.elapsed() < 600'000) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (n > kHtmlLargestCount) {
      view->findChild<QComboBox*>(QStringLiteral("HandoutScope"))
          ->setCurrentIndex(static_cast<int>(HandoutScope::kStage));
      view->ShowStep(0);
    }
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("steps.html"));
    clock.restart();
    const bool written = view->ExportHtml(path);
    std::printf("N=%-3d HTML page of %s%s %s in %.2f s, %.1f MB\n", n,
                n > kHtmlLargestCount ? "stage 1" : "every step",
                view->Exact().Results() ? " with the exact values" : "",
                written ? "written" : "NOT written",
                static_cast<double>(clock.nsecsElapsed()) / 1e9,
                static_cast<double>(QFileInfo(path).size()) / 1e6);
  }
  const double checkpoint_megabytes = (n + 1.0) * n * (n + 1.0) * 8.0 / 1e6;
  std::printf(
      "N=%-3d steps %lld  open %.1f ms (again %.1f ms)  first->last %.2f ms  "
      "last->first %.2f ms  any jump median %.2f ms, worst %.2f ms  next median %.2f ms, "
      "worst %.2f ms  view +%.1f MB over the form's %.0f MB (checkpoints %.1f MB, "
      "kept by the form)\n",
      n, static_cast<long long>(view->StepCount()), open_ms, reopen_ms, first_to_last,
      last_to_first, jump.median, jump.worst, next.median, next.worst, view_megabytes,
      form_megabytes, checkpoint_megabytes);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The view as it starts, whatever this user's settings keep for it.
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  return bench_system::RunForEachCount(argc, argv, {20, 99}, Run);
}
