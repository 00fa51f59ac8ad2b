#pragma once

// The steps view: a window of its own beside the form that shows the latest
// calculation one step at a time. Every step is computed again from its
// stage's checkpoint when it is shown, so a calculation of any N up to 99
// opens at once and any step is a jump away.
//
// Keys (except in the go-to fields and the number format list, which keep
// them for editing): → ← the next and previous step, ↓ ↑ (or Page Down / Page Up) the
// next and previous member equation, Ctrl+↓ Ctrl+↑ the next and previous
// stage, Home / End the first and last step.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "steps/CalculationRecord.h"
#include "steps/NumberFormat.h"
#include "steps/ShownStep.h"
#include "steps/StepWalk.h"

class Announcer;
class QComboBox;
class NamedList;
class QLabel;
class QPrinter;
class QPushButton;
class QSlider;
class QSpinBox;
class StageField;
class QTableView;
class ExactPanel;
class StepMatrixModel;

class StepsView final : public QWidget {
  Q_OBJECT

 public:
  explicit StepsView(QWidget* parent = nullptr);
  ~StepsView() override;

  // Shows `record` (the latest calculation) at step `index`.
  void ShowRecord(SharedRecord record, std::int64_t index);
  // Opened by the user: at `step`, or without one where the view was left
  // (the same calculation) or as Follow would.
  void Open(SharedRecord record, std::optional<std::int64_t> step);
  // After a new calculation: the same stage and member where they exist.
  void Follow(SharedRecord record);
  // Another system has replaced the form's since the calculation shown: the
  // view says that it shows the system before, until the next calculation.
  void MarkStale();
  bool Stale() const;
  void ShowStep(std::int64_t index);

  std::int64_t CurrentStep() const { return shown_.index; }
  std::int64_t StepCount() const;
  const ShownStep& Current() const { return shown_; }
  NumberFormat Format() const;
  ExactPanel& Exact() const { return *exact_; }

  void CopyTsv() const;
  void CopyLatex() const;
  // What 範囲 chooses for HTML and printing: the step shown, its stage, or
  // every step (up to N = kHtmlLargestCount).
  HandoutScope Scope() const;
  // Writes the steps of Scope() into one HTML page, with a progress dialog
  // that can cancel it, and tells the user the page's size. Returns false
  // when cancelled or the file cannot be written (the page is then removed).
  bool ExportHtml(const QString& path);
  // Prints the steps of Scope() on `printer` (a PDF where the print dialog
  // chose a file), with a progress dialog that can cancel it.
  bool PrintTo(QPrinter& printer);

  // The first trace line of the step shown, if it wrote one.
  std::optional<LineOrigin> TraceLine() const;
  // Tells the view which trace lines the log still holds: "ログで表示"
  // (Ctrl+L) asks for those only.
  void SetTraceTest(std::function<bool(LineOrigin)> test) { holds_ = std::move(test); }

 signals:
  // "ログで表示": the log is to show trace line `line`.
  void TraceRequested(LineOrigin line);

 protected:
  // Keeps the step for the next run of the program.
  void closeEvent(QCloseEvent* event) override;

 private:
  void MoveToPair(int direction);
  void MoveToStage(int direction);
  void GoToField();
  void FollowInGoToFields();
  void SaveHtml();
  void Print();
  // The buttons that copy, compare, save or print the steps.
  void EnableHandouts(bool enabled);
  void Compare();
  void Refresh();
  void FitColumns();
  void FollowInMatrix();
  QSize DefaultSize() const;
  void AnnounceStep();
  // Where the view stands, for the next run of the program.
  void KeepPlace() const;
  void Announce(const QString& text);

  SharedRecord record_;
  ShownStep shown_;
  StepMatrixModel* model_;
  QLabel* title_;
  QLabel* operation_;
  QLabel* change_;
  QLabel* lines_;
  QLabel* failure_;
  QLabel* stale_;
  QLabel* help_;
  Announcer* announcement_;
  QTableView* matrix_;
  QSlider* slider_;
  StageField* stage_field_;
  QSpinBox* member_field_;
  NamedList* format_;
  QComboBox* scope_;
  QLabel* handout_status_;
  ExactPanel* exact_;
  QPushButton* show_trace_;
  std::function<bool(LineOrigin)> holds_;
  // The columns' widths so far in this calculation and format.
  std::vector<int> column_widths_;
  bool sized_ = false;
  void ShowTrace();
};
