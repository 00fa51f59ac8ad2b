#pragma once

// The program's one window. A calculation goes: the count and the cells ->
// the equation store -> elimination, traced line by line into the log ->
// the answers in the answer grid. The window only gathers and shows; the
// arithmetic is the solver's.

#include <string_view>

#include <QSize>
#include <QWidget>
#include <QtGlobal>

#include "solver/equations.h"
#include "ui/LogWriter.h"
#include "ui_Unit1.h"

class TForm1 : public QWidget, private Ui::TForm1 {
  Q_OBJECT

 public:
  // A smaller log capacity serves tests that fill the log.
  explicit TForm1(QWidget* parent = nullptr, qsizetype logCapacity = kLogCapacity);

 public slots:
  void Button1Click();
  void SetDefaultClick();
  void Button2Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowFailure(std::string_view message);

  const qsizetype log_capacity_;
  QSize outer_size_;
};

// The main window; main creates it.
extern TForm1* Form1;

// The equation store, for the life of the program; each calculation
// re-reads it from the grids.
extern solver::EquationStore Equations;
