#pragma once

// The steps view's exact side: a progress bar and a cancel button while the
// exact values are computed on the worker thread, then the exact value of
// what the step changed, what the stored system is (and so whose fault a
// failure is), and at the answers a table of the 64-bit answers against the
// exact solution with the condition number and its warning. Two switches
// put the exact values into the matrix and write them as fractions.

#include <QWidget>
#include <memory>

#include "exact/results.h"
#include "steps/CalculationRecord.h"
#include "steps/ExactCalculation.h"
#include "steps/ShownStep.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class ExactPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit ExactPanel(QWidget* parent = nullptr);

  // Starts the exact side on `record`'s stored system (nothing for a
  // calculation that read nothing; while hidden, once shown), cancelling
  // one still running.
  void Start(SharedRecord record);
  // The view closes: the exact results are let go of (the worker frees
  // them and gives the memory back), and worked out again when it shows.
  void Release();
  void Show(const ShownStep& step);

  // The shown calculation's exact results once they are complete or as far
  // as they could go.
  std::shared_ptr<const exact::ExactResults> Results() const;
  // The exact value of what the shown step changed, once known; for a screen
  // reader's announcement of the step.
  QString ChangeText() const;
  // What the exact side says of the shown step's calculation (the system,
  // the method, the trust in the answers), when it shows that.
  QString VerdictText() const;
  bool InMatrix() const;
  bool Fractions() const;
  ExactCalculation& Calculation() { return *calculation_; }

 signals:
  // The results arrived, or a switch changed: the matrix shows them anew.
  void changed();
  // The results of a run arrived (after changed()).
  void resultsArrived();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Starts the exact side on the calculation shown, or empties what it
  // filled before.
  void Fill();
  void Finished();
  void ShowNothing();
  void UpdateStatus();
  // Whether the exact side has reached the shown step.
  bool StepReady(const ShownStep& step) const;
  // A stage or the solution came in.
  void Published();

  ExactCalculation* calculation_;
  SharedRecord record_;
  const ShownStep* step_ = nullptr;
  bool shown_ready_ = false;
  // The call on the answers, for the results it was worked out from (not
  // kept alive by it).
  std::weak_ptr<const exact::ExactResults> call_of_;
  QString call_;
  // Given a calculation while hidden.
  bool waiting_ = false;
  QProgressBar* progress_;
  QPushButton* cancel_;
  QPushButton* restart_;
  QLabel* status_;
  QLabel* change_;
  QLabel* verdict_;
  QTableWidget* answers_;
  QCheckBox* in_matrix_;
  QCheckBox* fractions_;
};
