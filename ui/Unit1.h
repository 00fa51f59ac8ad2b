#pragma once

// The program's one window. A calculation goes: the count and the cells ->
// the equation store -> elimination, traced line by line into the log ->
// the answers in the answer grid. The window only gathers and shows; the
// arithmetic is the solver's.

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <string_view>

#include "log/LogLines.h"
#include "log/LogWriter.h"
#include "solver/equations.h"
#include "steps/CalculationRecord.h"

class StepsView;
class SystemDocument;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // A smaller log capacity serves tests that fill the log.
  explicit TForm1(QWidget* parent = nullptr, qsizetype logCapacity = kLogCapacity);
  ~TForm1() override;

  // The form's system as a file, and the menus.
  SystemDocument& Document() { return *document_; }

 public slots:
  void Button1Click();
  void SetDefaultClick();
  void Button2Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowFailure(std::string_view message);
  // Opens the steps view on the latest calculation, at the step that wrote
  // log line `line` when it is one of its trace lines.
  void OpenSteps(std::optional<LineOrigin> line);

  // The widgets of Unit1.ui.
  std::unique_ptr<Ui::TForm1> ui_;
  const qsizetype log_capacity_;
  // The equation store, for the life of the window; each calculation
  // re-reads it from the grids.
  solver::EquationStore equations_;
  QSize outer_size_;
  SharedRecord latest_;
  // Another system has replaced the form's since latest_ was calculated.
  bool latest_is_stale_ = false;
  QPointer<StepsView> steps_view_;
  SystemDocument* document_ = nullptr;
};
