// Paste into the coefficient grid: a block of 99 rows by 100 columns (the
// whole grid and one column beyond it) and a one-line text of 50 MB into one
// cell, from the clipboard until the cells hold the texts, then the repaint,
// and the undo of each. Runs on the offscreen platform; not a test.
//
//   paste_bench [megabytes [repaint]]     (default: 50, no repaint)
//
// The huge line is repainted only when asked: how long a cell of millions of
// characters takes to draw is the cell painter's business, not the paste's.

#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTableWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "Unit1.h"
#include "grids/CellBlockText.h"
#include "grids/GridCells.h"
#include "grids/GridClipboard.h"

namespace {

QString BlockText(int rows, int columns) {
  grid::CellBlock block;
  for (int r = 1; r <= rows; ++r) {
    QStringList cells;
    for (int c = 1; c <= columns; ++c) cells << QStringLiteral("%1.%2e-3").arg(r).arg(c);
    block << cells;
  }
  return grid::BlockToText(block);
}

double Seconds(const std::function<void()>& step) {
  QElapsedTimer clock;
  clock.start();
  step();
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double Repaint() {
  return Seconds([] { QApplication::processEvents(); });
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const qsizetype megabytes = argc > 1 ? std::atoi(argv[1]) : 50;
  const bool repaintLine = argc > 2;

  auto form = std::make_unique<TForm1>();
  form->show();
  QApplication::processEvents();
  auto& coefficients = *form->findChild<QTableWidget*>(QStringLiteral("StringGrid2"));
  auto& clipboard = *coefficients.findChild<GridClipboard*>();
  coefficients.setFocus();
  coefficients.setCurrentCell(0, 0);

  QApplication::clipboard()->setText(BlockText(99, 100));
  const double block = Seconds([&] { clipboard.Paste(); });
  const double blockShown = Repaint();
  const bool blockWhole = grid::Text(coefficients, 99, 99) == QStringLiteral("99.99e-3");
  const double blockUndo = Seconds([&] { clipboard.UndoStack().undo(); });
  Repaint();
  std::printf("99 x 100 block  paste %7.3f s  repaint %7.3f s  undo %7.3f s  cells %s\n", block,
              blockShown, blockUndo, blockWhole ? "written" : "MISSING");

  const QString huge(megabytes * 1000 * 1000, u'7');
  QApplication::clipboard()->setText(huge);
  const double line = Seconds([&] { clipboard.Paste(); });
  const QString lineShown =
      repaintLine ? QString::asprintf("%7.3f s", Repaint()) : QStringLiteral("not asked");
  const bool lineWhole = grid::Text(coefficients, 1, 1) == huge;
  const double lineUndo = Seconds([&] { clipboard.UndoStack().undo(); });
  std::printf("%lld MB line      paste %7.3f s  repaint %s  undo %7.3f s  cell %s  peak %.0f MB\n",
              static_cast<long long>(megabytes), line, qPrintable(lineShown), lineUndo,
              lineWhole ? "whole" : "CUT", PeakMegabytes());
  return blockWhole && lineWhole ? 0 : 1;
}
