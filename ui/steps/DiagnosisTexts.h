#pragma once

// The steps view's words for why the answers are wrong: the two methods'
// figures side by side, who lost the digits, and where one answer's error
// came from. Pure functions of the exact side's results, so that the panel
// only lays them out.

#include <QString>
#include <QStringList>
#include <optional>

#include "exact/answer_diagnosis.h"

// One row of the table of both methods' answers.
struct MethodsRow {
  QString variable;
  QString method;
  QString method_digits;
  QString textbook;
  QString textbook_digits;
};
std::vector<MethodsRow> MethodsRows(const exact::AnswerDiagnosis& diagnosis);

// Each method's backward error, growth and largest residual, and where the
// textbook's method or this one stopped.
QStringList FigureLines(const exact::AnswerDiagnosis& diagnosis);

// Whether the system or the method lost the digits, from this method's
// fewest correct digits, backward error and the condition number; empty
// where this method gave no answers or the solution is not known.
QString LostDigitsText(const exact::AnswerDiagnosis& diagnosis, std::optional<double> condition);

// Answer `row`'s error: the true one beside the first-order sum, and either
// the roundings that cost it most (unless `with_roundings` is false, for a
// caller that lists them itself) and the digits each stage cost it, or,
// beyond first order, that no single rounding is to blame.
QString AttributionText(const exact::AnswerDiagnosis& diagnosis, int row,
                        bool with_roundings = true);
// One of the roundings that cost an answer most: where, and how much.
QString RoundingCostText(const exact::RoundingCost& cost);

// The same for a handout, as paragraphs: both methods' answers, the
// figures, who lost the digits, and where the answer that lost the most
// digits got its error.
QStringList DiagnosisParagraphs(const exact::AnswerDiagnosis& diagnosis,
                                std::optional<double> condition);

// "段 1、式 2 の定数項" and the like: where a rounding happened.
QString RoundingPlaceText(const solver::StepPlace& place);
