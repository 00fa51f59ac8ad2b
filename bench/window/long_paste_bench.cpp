// Long pastes in the window, each followed by the sample calculation: one
// line without line ends into the log, and one number text of megabytes into
// a cell. Times from the key press until the window has painted again. Runs
// on the offscreen platform; not a test.
//
//   long_paste_bench [megabytes ...]     (default: 1 10 50)

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include "log/LogPane.h"
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "Unit1.h"
#include "grids/GridCells.h"
#include "repaint_timing.h"

namespace {

constexpr qsizetype kMegabyte = 1'000'000;

QString Digits(qsizetype count) {
  QString digits(count, u'0');
  for (qsizetype i = 0; i < count; ++i) digits[i] = QChar(u'0' + static_cast<char16_t>(i % 10));
  return digits;
}

template <class T>
T& Child(const QWidget& form, const char* name) {
  return *form.findChild<T*>(QString::fromLatin1(name));
}

double Calculate(TForm1& form) {
  return Seconds([&form] { Child<QPushButton>(form, "Button1").click(); }, form);
}

void LogPaste(qsizetype megabytes) {
  TForm1 form;
  form.show();
  QApplication::processEvents();
  auto& log = Child<LogPane>(form, "Log");
  log.setFocus();
  QTest::keyClick(&log, Qt::Key_End, Qt::ControlModifier);
  QGuiApplication::clipboard()->setText(Digits(megabytes * kMegabyte));
  const double paste =
      Seconds([&log] { QTest::keyClick(&log, Qt::Key_V, Qt::ControlModifier); }, form);
  Child<QPushButton>(form, "SetDefault").click();
  const double calculation = Calculate(form);
  std::printf("log   %3lld MB one line: paste %7.3f s, then 計算 %7.3f s  (log %lld chars)\n",
              static_cast<long long>(megabytes), paste, calculation,
              static_cast<long long>(log.TextSize()));
  std::fflush(stdout);
}

// 0.000…07 underflows to 0, so the system still solves, with its constant
// read from the whole text.
void CellPaste(qsizetype megabytes) {
  TForm1 form;
  form.show();
  Child<QPushButton>(form, "SetDefault").click();
  QApplication::processEvents();
  auto& constants = Child<QTableWidget>(form, "StringGrid1");
  const QString text = "0." + QString(megabytes * kMegabyte - 3, u'0') + "7";
  QGuiApplication::clipboard()->setText(text);
  constants.setFocus();
  constants.setCurrentCell(0, 0);
  const double open = Seconds([&constants] { QTest::keyClick(&constants, Qt::Key_F2); }, form);
  const double paste = Seconds(
      [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier); }, form);
  const double commit =
      Seconds([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, form);
  const bool whole = grid::Text(constants, 0, 1) == text;
  const double calculation = Calculate(form);
  std::printf(
      "cell  %3lld MB number: open editor %7.3f s, paste %7.3f s, commit %7.3f s, "
      "then 計算 %7.3f s  (kept %s)\n",
      static_cast<long long>(megabytes), open, paste, commit, calculation, whole ? "whole" : "CUT");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::vector<qsizetype> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoll(argv[i]));
  if (sizes.empty()) sizes = {1, 10, 50};
  for (const qsizetype megabytes : sizes) LogPaste(megabytes);
  for (const qsizetype megabytes : sizes) CellPaste(megabytes);
  return 0;
}
