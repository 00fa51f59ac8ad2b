// Closing the window after a screen reader has walked the grids: every cell
// of the 99 x 99 coefficient grid (and of the two one-column grids) is asked
// for its accessible interface, as a screen reader's table navigation does,
// then the window is closed and destroyed. Prints the time of the walk and of
// the close. Runs on the offscreen platform; not a test.
//
//   close_bench [--untouched]   (--untouched: close without the walk)

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Unit1.h"

namespace {

int TouchEveryCell(QTableWidget& grid) {
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&grid)->tableInterface();
  int touched = 0;
  for (int row = 0; row < grid.rowCount(); ++row) {
    for (int column = 0; column < grid.columnCount(); ++column) {
      if (QAccessibleInterface* cell = table->cellAt(row, column)) {
        cell->text(QAccessible::Name);
        ++touched;
      }
    }
  }
  return touched;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const bool touch = !(argc > 1 && std::strcmp(argv[1], "--untouched") == 0);
  QAccessible::setActive(true);
  auto form = std::make_unique<TForm1>();
  form->show();
  QApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  int touched = 0;
  if (touch) {
    for (const char* name : {"StringGrid1", "StringGrid2", "StringGrid3"}) {
      touched += TouchEveryCell(*form->findChild<QTableWidget*>(QString::fromLatin1(name)));
    }
  }
  const double walk = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  clock.restart();
  form->close();
  form.reset();
  QApplication::processEvents();
  const double close = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  std::printf("cells touched: %d  walk: %.1f ms  close and destroy: %.1f ms\n", touched, walk,
              close);
  return 0;
}
