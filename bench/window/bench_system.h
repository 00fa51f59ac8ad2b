#pragma once

// The system the window benchmarks calculate: a dominant diagonal and no
// zero that a factor would have to be divided by, so that the elimination
// without row exchanges gets through for every N up to 99.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTableWidget>
#include <QWidget>
#include <memory>
#include <string>

#include "grids/GridCells.h"
#include "runtime/conversions.h"

namespace bench_system {

inline std::string Coefficient(int n, int column, int row) {
  if (column == row) return runtime::IntToStr(2 * n);
  return "1." + runtime::IntToStr((column * 7 + row * 3) % 9 + 1);
}

inline std::string Constant(int row) { return runtime::IntToStr(row); }

// Types the system of N variables into the form's count entry and grids.
inline void Enter(QWidget& form, int n) {
  auto& constants = *form.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
  auto& coefficients = *form.findChild<QTableWidget*>(QStringLiteral("StringGrid2"));
  form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QString::number(n));
  for (int r = 1; r <= n; ++r) {
    grid::SetText(constants, 0, r, QString::fromStdString(Constant(r)));
    for (int c = 1; c <= n; ++c) {
      grid::SetText(coefficients, c, r, QString::fromStdString(Coefficient(n, c, r)));
    }
  }
}

// A window shown with the system of N variables calculated, and repainted.
template <class Form>
std::unique_ptr<Form> Calculated(int n) {
  auto form = std::make_unique<Form>();
  form->show();
  QApplication::processEvents();
  Enter(*form, n);
  form->template findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  QApplication::processEvents();
  return form;
}

// The benchmarks' main: on the offscreen platform unless told otherwise,
// `run` once per N given on the command line, or per default N.
inline int RunForEachCount(int argc, char* argv[], std::vector<int> counts, bool (*run)(int)) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc > 1) counts.clear();
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  bool ok = true;
  for (const int n : counts) ok = run(n) && ok;
  return ok ? 0 : 1;
}

}  // namespace bench_system
