/*
 * A spin box whose top value stands for the answers and is written as a word, so text, value and
 * validation each treat that word apart and leave the numbers to QSpinBox.
 */
#include "steps/StageField.h"

#include <algorithm>

namespace {

const QString kAnswers = QStringLiteral("答え");

}  // namespace

StageField::StageField(QWidget* parent) : QSpinBox(parent) { SetCount(1); }

// For n = 3 the range is 1..4 and 4 means the answers; n below 1 counts as 1.
void StageField::SetCount(int n) { setRange(1, std::max(n, 1) + 1); }

QString StageField::textFromValue(int value) const {
  return value == Answers() ? kAnswers : QSpinBox::textFromValue(value);
}

int StageField::valueFromText(const QString& text) const {
  // The empty check is needed because every string starts with the empty one.
  return kAnswers.startsWith(text.trimmed()) && !text.trimmed().isEmpty()
             ? Answers()
             : QSpinBox::valueFromText(text);
}

QValidator::State StageField::validate(QString& text, int& position) const {
  const QString typed = text.trimmed();
  if (typed == kAnswers) return QValidator::Acceptable;
  if (!typed.isEmpty() && kAnswers.startsWith(typed)) return QValidator::Intermediate;
  return QSpinBox::validate(text, position);
}
