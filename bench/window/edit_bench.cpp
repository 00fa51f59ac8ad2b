// Edits of long texts wherever the window takes them: a cell opened, typed
// over and edited at its end; the count entry pasted into by keys and by its
// menu; the CPU an open entry takes while nobody touches it; a paste of a
// million short lines into the log; and the memory of repeated 計算 and
// Ctrl+A, Delete in the log. Times run from the key press until the window
// has painted again. Runs on the offscreen platform; not a test.
//
//   edit_bench [megabytes [log lines [N [cycles]]]]   (default: 50 1000000 20 5)

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include "log/LogPane.h"
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>

#include "Unit1.h"
#include "entry/LineEntry.h"
#include "grids/GridCells.h"
#include "repaint_timing.h"

namespace {

// Decimal, and used as a count of characters: 50 gives a text of 50,000,000, which QString holds
// in twice as many bytes.
constexpr qsizetype kMegabyte = 1'000'000;

// The result is dereferenced at once, so the form must own a child of exactly this object name and
// a matching type.
template <class T>
T& Child(const QWidget& form, const char* name) {
  return *form.findChild<T*>(QString::fromLatin1(name));
}

// CPU time of the whole process, all threads together, so time spent asleep adds nothing.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Share of a core the window takes over two seconds of doing nothing.
double IdleLoad() {
  const double before = CpuSeconds();
  // qWait keeps the event loop turning, so timers and repaints still run and are charged. Its 2000
  // ms and the divisor 2.0 belong together: 0.1 s of CPU gives 0.05, printed as 5 %.
  QTest::qWait(2000);
  return (CpuSeconds() - before) / 2.0;
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The key goes to whatever has the focus at that moment, an open editor included, so callers set
// the focus first.
void Key(QKeyCombination key) {
  QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
}

void CellEdits(qsizetype megabytes) {
  TForm1 form;
  form.show();
  QApplication::processEvents();
  auto& constants = Child<QTableWidget>(form, "StringGrid1");
  const QString text = "1" + QString(megabytes * kMegabyte - 1, u'0');
  constants.setFocus();
  // An empty cell gives the idle load to compare with. Escape then leaves it without committing
  // anything.
  constants.setCurrentCell(1, 0);
  Key(QKeyCombination(Qt::Key_F2));
  const double shortIdle = IdleLoad();
  Key(QKeyCombination(Qt::Key_Escape));
  grid::SetText(constants, 0, 1, text);
  // setCurrentCell takes row before column, grid::SetText column before row with rows from 1. This
  // must select the cell just filled, since the check for `kept` reads it back.
  constants.setCurrentCell(0, 0);
  const double open = Seconds([] { Key(QKeyCombination(Qt::Key_F2)); }, form);
  const double idle = IdleLoad();
  // Has to come before the 5, which must land behind the last digit for the comparison with text +
  // "5" to hold.
  const double end = Seconds([] { Key(QKeyCombination(Qt::Key_End)); }, form);
  const double typed = Seconds([] { Key(QKeyCombination(Qt::Key_5)); }, form);
  const double commit = Seconds([] { Key(QKeyCombination(Qt::Key_Return)); }, form);
  const bool kept = grid::Text(constants, 0, 1) == text + "5";
  const double over = Seconds([] { Key(QKeyCombination(Qt::Key_7)); }, form);
  const double overCommit = Seconds([] { Key(QKeyCombination(Qt::Key_Return)); }, form);
  const double undo = Seconds([] { Key(Qt::CTRL | Qt::Key_Z); }, form);
  std::printf(
      "cell   %3lld MB: F2 %6.3f s, open editor idle %4.1f %% of a core, End %6.3f s, "
      "a key %6.3f s, Return %6.3f s (%s); typing over %6.3f s + Return %6.3f s; "
      "Ctrl+Z %6.3f s; an empty cell's open editor idle %4.1f %%\n",
      static_cast<long long>(megabytes), open, idle * 100, end, typed, commit,
      kept ? "kept whole" : "NOT KEPT", over, overCommit, undo, shortIdle * 100);
  std::fflush(stdout);
}

void CountPastes(qsizetype megabytes) {
  TForm1 form;
  form.show();
  QApplication::processEvents();
  auto& count = Child<LineEntry>(form, "Edit1");
  const QString text = QString(megabytes * kMegabyte, u'7');
  QGuiApplication::clipboard()->setText(text);
  count.setFocus();
  // With everything selected the paste replaces the old count instead of adding to it.
  count.selectAll();
  const double keys = Seconds([] { Key(Qt::CTRL | Qt::Key_V); }, form);
  const double idle = IdleLoad();
  // Back to a short text, so that the menu's paste starts afresh and `kept` cannot be satisfied by
  // what Ctrl+V left behind.
  count.SetText(QStringLiteral("2"));
  count.selectAll();
  const double menu = Seconds(
      [&count] {
        const QPoint at(count.width() / 2, count.height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, count.mapToGlobal(at));
        QApplication::sendEvent(&count, &event);
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a popup, or without the action below, the entry keeps its "2" and the result
        // reads NOT KEPT.
        if (shown == nullptr) return;
        if (auto* paste = shown->findChild<QAction*>(QStringLiteral("edit-paste"))) {
          paste->trigger();
        }
        shown->close();
      },
      form);
  const bool kept = count.Text() == text;
  // 計算 fails on the count: the time until its box, with the whole text,
  // is up.
  double box = -1;
  QElapsedTimer clock;
  QTimer closer;
  // A modal box holds up click() in its own event loop, where this timer still fires, so it must
  // be running before the click. It notes the time and accepts the box, which lets click() return.
  // With no box seen, `box` stays -1.
  QObject::connect(&closer, &QTimer::timeout, [&box, &clock] {
    if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box = static_cast<double>(clock.nsecsElapsed()) / 1e9;
      shown->accept();
    }
  });
  closer.start(1);
  clock.start();
  Child<QPushButton>(form, "Button1").click();
  std::printf(
      "count  %3lld MB: Ctrl+V %6.3f s, then idle %4.1f %% of a core; menu Paste %6.3f s "
      "(%s); 計算's box with it %6.3f s\n",
      static_cast<long long>(megabytes), keys, idle * 100, menu, kept ? "kept whole" : "NOT KEPT",
      box);
  std::fflush(stdout);
}

void LogLinesPaste(qsizetype lines) {
  TForm1 form;
  form.show();
  QApplication::processEvents();
  auto& log = Child<LogPane>(form, "Log");
  QGuiApplication::clipboard()->setText(QStringLiteral("12345\n").repeated(lines));
  log.setFocus();
  Key(Qt::CTRL | Qt::Key_End);
  // Read once the clipboard is filled, so the clipboard's own text is not counted as growth. The
  // second reading is taken in the printf, after the undo.
  const double before = ResidentMegabytes();
  const double paste = Seconds([] { Key(Qt::CTRL | Qt::Key_V); }, form);
  const double undo = Seconds([] { Key(Qt::CTRL | Qt::Key_Z); }, form);
  std::printf(
      "log    %lld short lines: paste %6.3f s (+%.0f MB), Ctrl+Z %6.3f s (%lld lines left)\n",
      static_cast<long long>(lines), paste, ResidentMegabytes() - before, undo,
      static_cast<long long>(log.toPlainText().count(u'\n') + 1));
  std::fflush(stdout);
}

void LogCycles(int n, int cycles) {
  TForm1 form;
  form.show();
  QApplication::processEvents();
  QString constants;
  QString coefficients;
  for (int r = 1; r <= n; ++r) {
    constants += QString::number(r) + u'\n';
    for (int c = 1; c <= n; ++c) {
      // Tabs between cells and a newline after each row: N = 2 gives "4\t1.5\n1.5\t4\n". The
      // diagonal 2N outweighs the rest of its row, 40 against 19 * 1.5 = 28.5 at N = 20, so
      // elimination without row exchanges meets no zero pivot.
      coefficients +=
          (c == r ? QString::number(2 * n) : QStringLiteral("1.5")) + (c == n ? u'\n' : u'\t');
    }
  }
  auto& grid1 = Child<QTableWidget>(form, "StringGrid1");
  auto& grid2 = Child<QTableWidget>(form, "StringGrid2");
  for (QTableWidget* grid : {&grid1, &grid2}) {
    // Both grids share the one clipboard, so it is refilled right before each paste.
    QGuiApplication::clipboard()->setText(grid == &grid1 ? constants : coefficients);
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    Key(Qt::CTRL | Qt::Key_V);
  }
  Child<LineEntry>(form, "Edit1").SetText(QString::number(n));
  auto& log = Child<LogPane>(form, "Log");
  std::printf("log    計算 at N = %d, then Ctrl+A, Delete in the log:", n);
  // All cycles use the same form, so memory that survives a deletion shows as figures rising from
  // cycle to cycle.
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    Child<QPushButton>(form, "Button1").click();
    // click() does not move the focus, and without this Ctrl+A and Delete would go to the grid
    // pasted into last.
    log.setFocus();
    Key(Qt::CTRL | Qt::Key_A);
    Key(QKeyCombination(Qt::Key_Delete));
    QApplication::processEvents();
    std::printf(" %.0f MB", ResidentMegabytes());
    std::fflush(stdout);
  }
  std::printf(" resident after each cycle\n");
}

}  // namespace

int main(int argc, char* argv[]) {
  // Qt picks its platform when QApplication is constructed, so the variable has to be set before
  // that.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const qsizetype megabytes = argc > 1 ? std::atoll(argv[1]) : 50;
  const qsizetype lines = argc > 2 ? std::atoll(argv[2]) : 1'000'000;
  const int n = argc > 3 ? std::atoi(argv[3]) : 20;
  const int cycles = argc > 4 ? std::atoi(argv[4]) : 5;
  CellEdits(megabytes);
  CountPastes(megabytes);
  LogLinesPaste(lines);
  LogCycles(n, cycles);
  return 0;
}
