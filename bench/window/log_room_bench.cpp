// Twenty calculations at N = 20 in one window: the log keeps the latest
// whole and lets the others go, so the window's memory after the twentieth
// is about what it was after the first. Then ログを消去, and what is left.
// Resident memory from /proc after each; runs on the offscreen platform;
// not a test.
//
//   log_room_bench [calculations]     (default: 20)

#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Unit1.h"
#include "bench_measures.h"
#include "bench_system.h"
#include "log/LogPane.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int calculations = argc > 1 ? std::atoi(argv[1]) : 20;
  constexpr int n = 20;
  std::printf("window shown          %6.0f MB\n", [] {
    return ResidentMegabytes();
  }());
  auto form = bench_system::Calculated<TForm1>(n);
  LogPane& log = *form->findChild<LogPane*>(QStringLiteral("Log"));
  const std::int64_t first_lines = log.Lines().Count();
  std::printf("after calculation  1  %6.0f MB  log %lld lines\n", ResidentMegabytes(),
              static_cast<long long>(first_lines));
  auto& calculate = *form->findChild<QPushButton*>(QStringLiteral("Button1"));
  for (int i = 2; i <= calculations; ++i) {
    calculate.click();
    QApplication::processEvents();
    if (i == calculations || i % 5 == 0) {
      std::printf("after calculation %2d  %6.0f MB  log %lld lines\n", i, ResidentMegabytes(),
                  static_cast<long long>(log.Lines().Count()));
    }
  }
  // The latest whole: the note, then its lines, as many as the first one's
  // trace (which followed the log's first line).
  const bool whole = log.Lines().Count() == first_lines &&
                     log.Lines().Origin(1) == LineOrigin{calculations, 1};
  log.ClearLog();
  QApplication::processEvents();
  std::printf("after ログを消去       %6.0f MB\n", ResidentMegabytes());
  std::printf("latest calculation in the log whole: %s\n", whole ? "yes" : "NO");
  return whole ? 0 : 1;
}
