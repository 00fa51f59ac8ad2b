#pragma once

// A picture of one stage: where rounding error entered the matrix. A cell
// per value the stage stored (a row per equation; the coefficients of
// x1..xN and the constant term, as the matrix shows them, then the pair's
// del), darker the larger the share
// of an answer that its rounding moved, on a logarithmic scale from 10^-17
// to 1. Its accessible description names the cell that moved an answer most.

#include <QWidget>
#include <memory>

#include "exact/answer_diagnosis.h"

class ErrorMap final : public QWidget {
  Q_OBJECT

 public:
  explicit ErrorMap(QWidget* parent = nullptr);

  // Stage 1..N, or N + 1 for the division of the answers; nothing clears it.
  void Show(std::shared_ptr<const exact::AnswerDiagnosis> diagnosis, int stage);
  // What the description says, for a screen reader and the tests.
  QString Summary() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool HasMap() const;

  std::shared_ptr<const exact::AnswerDiagnosis> diagnosis_;
  int stage_ = 0;
};
