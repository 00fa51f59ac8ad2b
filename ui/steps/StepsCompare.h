#pragma once

// Two steps of the calculation side by side, each with the view's marks:
// A on the left, B on the right, where the entries that differ from A are
// shaded green. この段の前と後 sets A to the matrix as a stage began and B
// to it as the stage ended. The window holds the calculation itself, so it
// stays whole while the form calculates again.

#include <QDialog>
#include <cstdint>

#include "steps/CalculationRecord.h"
#include "steps/NumberFormat.h"
#include "steps/ShownStep.h"

class QBoxLayout;
class QLabel;
class QSpinBox;
class QTableView;
class DifferenceModel;
class StepMatrixModel;

class StepsCompare final : public QDialog {
  Q_OBJECT

 public:
  // Opens on the stage of step `current` (0-based), before and after.
  StepsCompare(SharedRecord record, NumberFormat format, std::int64_t current,
               QWidget* parent = nullptr);
  ~StepsCompare() override;

  // Steps a and b, 0-based.
  void ShowSteps(std::int64_t a, std::int64_t b);
  // The stage of step `index`: as it began, and as it ended.
  void ShowStage(std::int64_t index);

  std::int64_t StepA() const { return a_.index; }
  std::int64_t StepB() const { return b_.index; }

 private:
  void Refresh();
  static void FitColumns(QTableView& table);
  void FitWindow();

  SharedRecord record_;
  NumberFormat format_;
  ShownStep a_;
  ShownStep b_;
  StepMatrixModel* model_a_;
  QTableView* table_a_ = nullptr;
  QTableView* table_b_ = nullptr;
  QBoxLayout* sides_ = nullptr;
  StepMatrixModel* model_b_;
  DifferenceModel* difference_;
  QSpinBox* field_a_;
  QSpinBox* field_b_;
  QLabel* title_a_;
  QLabel* title_b_;
  QLabel* summary_;
};
