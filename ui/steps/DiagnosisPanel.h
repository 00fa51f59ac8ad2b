#pragma once

// The exact panel's section at the answers step: why the answers are wrong.
// Beside this method's answers the textbook's (partial pivoting) with each
// one's correct digits; each method's backward error, growth and residual;
// who lost the digits; and, for the answer chosen, where its error came
// from: the roundings that cost it most, each a way to its step (a button
// goes to the one chosen, the costliest at first), and a picture per stage
// of where error entered. It opens folded, as one button, so that
// the matrix keeps its room until the user asks.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "exact/answer_diagnosis.h"

class ErrorMap;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

class DiagnosisPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit DiagnosisPanel(QWidget* parent = nullptr);

  // Nothing hides the section.
  void Show(std::shared_ptr<const exact::AnswerDiagnosis> diagnosis,
            std::optional<double> condition);

 signals:
  // The step (numbered as the view counts them) to go to.
  void stepRequested(std::int64_t index);

 private:
  void ShowAnswer();
  void ShowStage();
  void GoToChosen();

  std::shared_ptr<const exact::AnswerDiagnosis> diagnosis_;
  QPushButton* unfold_;
  QWidget* details_;
  QTableWidget* methods_;
  QLabel* figures_;
  QLabel* lost_by_;
  QComboBox* answer_;
  QLabel* attribution_;
  QListWidget* roundings_;
  QPushButton* costliest_;
  QSpinBox* stage_;
  ErrorMap* map_;
};
