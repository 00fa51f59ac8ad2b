// Find in the log after 計算: the time from asking for a text until the
// match is selected and every match counted, which takes a pass over the
// whole trace, for a number that is on every line, a text on many, one that is rare, one in
// Japanese and one that is nowhere. Runs on the offscreen platform; not a
// test.
//
//   find_bench [N ...]     (default: 20)

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "Unit1.h"
#include "bench_system.h"
#include "log/LogPane.h"

namespace {

bool Run(int n) {
  const auto form = bench_system::Calculated<TForm1>(n);
  LogPane& log = *form->findChild<LogPane*>(QStringLiteral("Log"));
  bool found = true;
  for (const char* sought : {"1.1", "DEL*KEISUU", "pivot:", "一列終了", "見つからない"}) {
    std::vector<double> times;
    LogPane::FindResult result;
    for (int round = 0; round < 7; ++round) {
      log.SetSelection(0, 0);
      QElapsedTimer clock;
      clock.start();
      result = log.Find(QString::fromUtf8(sought), LogPane::FindFrom::kHere);
      times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("N=%-3d find %-12s %8.2f ms (median of 7, %.2f–%.2f)  %lld matches\n", n, sought,
                times[3], times.front(), times.back(), static_cast<long long>(result.count));
    std::fflush(stdout);
    found = found && (result.count > 0) == (std::string_view(sought) != "見つからない");
  }
  return found;
}

}  // namespace

int main(int argc, char* argv[]) { return bench_system::RunForEachCount(argc, argv, {20}, Run); }
