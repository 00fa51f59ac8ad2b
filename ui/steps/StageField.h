#pragma once

// The go-to field of the stage: stages 1..N, and after them the answers,
// which the field writes as "答え" (and reads back as typed), so that at an
// answer step it shows where the view really is.

#include <QSpinBox>

class StageField final : public QSpinBox {
  Q_OBJECT

 public:
  explicit StageField(QWidget* parent = nullptr);

  // Stages 1..n and the answers.
  void SetCount(int n);
  int Answers() const { return maximum(); }

 protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& position) const override;
};
