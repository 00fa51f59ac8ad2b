/*
 * Turns the results of an AnswerDiagnosis into Japanese text for the panel and for a handout.
 * MethodsRows, FigureLines, LostDigitsText and AttributionText each cover one part, and
 * DiagnosisParagraphs strings all of them together for the answer with the fewest correct digits.
 * Nothing is stored between calls. Missing values have set forms: a dash inside a line or table
 * cell, an empty string where a whole sentence would have no basis. Rows, stages and equations
 * count from 1 in the text, while the vectors behind them count from 0.
 */
#include "steps/DiagnosisTexts.h"

#include <algorithm>
#include <cmath>

#include "runtime/conversions.h"

namespace {

// Three significant digits, going to exponent form for small or large values: 0.000012345 becomes
// 1.23e-05.
QString Figure(double value) { return QString::number(value, 'g', 3); }

QString Figure(const std::optional<double>& value) {
  return value ? Figure(*value) : QStringLiteral("—");
}

// `r` is a 0-based slot. The dash covers both a method without checks and a list too short to hold
// the slot.
QString Digits(const std::optional<exact::AnswerChecks>& checks, std::size_t r) {
  if (!checks || r >= checks->correct_digits.size()) return QStringLiteral("—");
  return QStringLiteral("%1 桁").arg(checks->correct_digits[r]);
}

// An unfinished run shows a dash even if its vector holds numbers, so that partial values are not
// taken for answers.
QString AnswerText(const std::vector<double>& answers, std::size_t r, bool complete) {
  if (!complete || r >= answers.size()) return QStringLiteral("—");
  return QString::fromStdString(runtime::FloatToStr(answers[r]));
}

double LargestResidual(const exact::AnswerChecks& checks) {
  double largest = 0;
  // The residuals are exact rationals and become doubles only here, for display. The sign is
  // dropped, so residuals of -3 and 2 give 3, and an empty list gives 0.
  for (const mpq_class& r : checks.residual) largest = std::max(largest, std::fabs(r.get_d()));
  return largest;
}

QString ChecksLine(const QString& name, const std::optional<exact::AnswerChecks>& checks,
                   const std::optional<double>& growth) {
  // Growth is known separately from the checks, so it is still reported when there are no answers
  // to check.
  if (!checks) return QStringLiteral("%1: 増大率 %2").arg(name, Figure(growth));
  return QStringLiteral("%1: 後退誤差 %2、増大率 %3、残差 b − A x の最大 %4")
      .arg(name, Figure(checks->backward_error), Figure(growth), Figure(LargestResidual(*checks)));
}

}  // namespace

std::vector<MethodsRow> MethodsRows(const exact::AnswerDiagnosis& diagnosis) {
  std::vector<MethodsRow> rows;
  // Each method's completion is judged on its own, so one column can show answers while the other
  // shows dashes. The row count comes from this method's n in either case.
  const bool method = diagnosis.method.end == exact::AttributionEnd::kComplete;
  const bool textbook = diagnosis.textbook.end == exact::TextbookEnd::kComplete;
  for (int r = 1; r <= diagnosis.method.n; ++r) {
    const auto slot = static_cast<std::size_t>(r - 1);
    rows.push_back({QStringLiteral("x%1").arg(r),
                    AnswerText(diagnosis.method.answers, slot, method),
                    Digits(diagnosis.method_checks, slot),
                    AnswerText(diagnosis.textbook.answers, slot, textbook),
                    Digits(diagnosis.textbook_checks, slot)});
  }
  return rows;
}

QStringList FigureLines(const exact::AnswerDiagnosis& diagnosis) {
  QStringList lines;
  lines << ChecksLine(QStringLiteral("この方法"), diagnosis.method_checks, diagnosis.method_growth);
  const exact::TextbookRun& textbook = diagnosis.textbook;
  // Only a complete run has figures worth a line; a zero pivot or an overflow names the stage it
  // stopped at instead, and a cancelled run adds nothing.
  switch (textbook.end) {
    case exact::TextbookEnd::kComplete:
      lines << ChecksLine(QStringLiteral("教科書の方法"), diagnosis.textbook_checks,
                          textbook.growth);
      break;
    case exact::TextbookEnd::kZeroPivot:
      lines << QStringLiteral("教科書の方法: 段 %1 で候補の係数がすべて 0 になり、解けません")
                   .arg(textbook.stage);
      break;
    case exact::TextbookEnd::kOverflow:
      lines
          << QStringLiteral("教科書の方法: 段 %1 で double の範囲を超えました").arg(textbook.stage);
      break;
    case exact::TextbookEnd::kCancelled:
      break;
  }
  lines << QStringLiteral(
      "後退誤差 ‖b − A x‖ / (‖A‖ ‖x‖ + ‖b‖) (∞ ノルム): 答え x がちょうど解になる連立方程式の、"
      "もとの連立方程式からの最小の相対的な違い。増大率: 消去中に現れた係数の最大 / A "
      "の係数の最大 (この方法は式に −del を掛けるので、係数はそれだけでも大きくなります)");
  return lines;
}

QString LostDigitsText(const exact::AnswerDiagnosis& diagnosis, std::optional<double> condition) {
  const auto& checks = diagnosis.method_checks;
  // Rejecting an empty digits list here is what allows min_element's result to be dereferenced
  // below.
  if (!checks || checks->correct_digits.empty() || !condition) return {};
  // The worst answer decides for the whole system: digits of 15, 9 and 12 are judged as 9.
  const int fewest =
      *std::min_element(checks->correct_digits.begin(), checks->correct_digits.end());
  switch (exact::WhoLostTheDigits(fewest, checks->backward_error, *condition, diagnosis.method.n)) {
    case exact::DigitsLostBy::kNone:
      return QStringLiteral(
          "この方法の答えは 15 桁すべて正確か、最後の桁が丸めで一つ違うだけです。");
    case exact::DigitsLostBy::kSystem:
      return QStringLiteral(
                 "桁を失わせたのは連立方程式のほうです: 答えは近い連立方程式をほぼ正確に解いていて "
                 "(後退誤差 %1)、条件数 %2 がその小さな違いを答えで拡大しています。")
          .arg(Figure(checks->backward_error), Figure(*condition));
    case exact::DigitsLostBy::kMethod:
      return QStringLiteral(
                 "桁を失わせたのはこの方法です: 条件数 %1 の扱いやすい連立方程式なのに、答えは近い"
                 "連立方程式の解になっていません (後退誤差 %2)。行を入れ替える教科書の方法は、"
                 "小さな数で割ることを避けます。")
          .arg(Figure(*condition), Figure(checks->backward_error));
    case exact::DigitsLostBy::kBoth:
      return QStringLiteral(
                 "この方法も連立方程式も桁を失わせています: 後退誤差 %1 が大きく、条件数 %2 も"
                 "大きい連立方程式です。")
          .arg(Figure(checks->backward_error), Figure(*condition));
  }
  // Each case above returns, so only a value the switch does not list gets here.
  return {};
}

// Which fields of the place are read depends on its kind. An update with i = 1, member = 2 and k =
// 3 reads "段 1、式 2 の x3 の係数", while an answer's division uses `row` alone. A reading step rounds
// nothing here and gives an empty string.
QString RoundingPlaceText(const solver::StepPlace& place) {
  switch (place.kind) {
    case solver::StepKind::kPair:
      return QStringLiteral("段 %1、式 %2 の del").arg(place.i).arg(place.member);
    case solver::StepKind::kUpdate:
      return QStringLiteral("段 %1、式 %2 の x%3 の係数")
          .arg(place.i)
          .arg(place.member)
          .arg(place.k);
    case solver::StepKind::kConstant:
      return QStringLiteral("段 %1、式 %2 の定数項").arg(place.i).arg(place.member);
    case solver::StepKind::kAnswer:
      return QStringLiteral("答え x%1 の割り算").arg(place.row);
    case solver::StepKind::kReading:
      break;
  }
  return {};
}

QString RoundingCostText(const exact::RoundingCost& cost) {
  return QStringLiteral("%1 (局所誤差 %2、影響 %3)")
      .arg(RoundingPlaceText(cost.place), Figure(cost.local_error), Figure(cost.effect));
}

QString AttributionText(const exact::AnswerDiagnosis& diagnosis, int row, bool with_roundings) {
  const exact::RoundingAttribution& method = diagnosis.method;
  // `row` counts from 1. Callers may pass 0 or a row past the end and get this sentence, so the
  // indexing below stays within per_answer.
  if (method.end != exact::AttributionEnd::kComplete || row < 1 ||
      row > static_cast<int>(method.per_answer.size())) {
    return QStringLiteral("この方法の計算が最後まで進まなかったため、誤差の出どころは示せません。");
  }
  const exact::AnswerAttribution& answer = method.per_answer[static_cast<std::size_t>(row - 1)];
  QStringList lines;
  lines << QStringLiteral("x%1 の誤差: 真の誤差 %2、丸めそれぞれの一次の影響の和 %3")
               .arg(row)
               .arg(Figure(answer.true_error), Figure(answer.first_order));
  // Held and exact values are written with FloatToStr, as the answers are, because Figure's three
  // digits could make two nearby values look equal.
  const auto text = [](double value) { return QString::fromStdString(runtime::FloatToStr(value)); };
  if (answer.exact_dividend && answer.exact_divisor) {
    lines << QStringLiteral("x%1 = 定数項 %2 ÷ 係数 %3 (正確には %4 ÷ %5)")
                 .arg(row)
                 .arg(text(answer.dividend), text(answer.divisor), text(*answer.exact_dividend),
                      text(*answer.exact_divisor));
  }
  // The order of the exits matters: without a true error there is nothing to explain, and beyond
  // first order the shares of single roundings mean nothing, so both return before any rounding is
  // listed.
  if (!answer.true_error) {
    lines << QStringLiteral("正確に行ったこの方法も 0 で割るため、真の誤差がありません。");
    return lines.join(QLatin1Char('\n'));
  }
  if (answer.beyond_first_order) {
    lines << QStringLiteral(
        "一次近似を超えています: 丸めで小さくなった割る数などのため、誤差を個々の丸めの影響の和"
        "として説明できません。どの丸めのせいとも言えません。");
    if (const auto& divisor = method.changed_divisor) {
      const solver::StepPlace& place = divisor->place;
      // An answer's divisor is found by its row, a pivot by its stage. Either way it is the
      // diagonal coefficient, which is why `at` fills both the equation and the x in the text:
      // stage 2 gives equation 2's x2.
      const int at = place.kind == solver::StepKind::kAnswer ? place.row : place.i;
      lines << QStringLiteral(
                   "正確な値から最も離れた割る数: %1 (式 %2 の x%2 の係数) %3、正確には "
                   "%4 (相対誤差 %5)")
                   .arg(place.kind == solver::StepKind::kAnswer
                            ? QStringLiteral("答え x%1 の割る数").arg(at)
                            : QStringLiteral("段 %1 のピボット").arg(at))
                   .arg(at)
                   .arg(text(divisor->held), text(divisor->exact), Figure(divisor->relative_error));
    }
    return lines.join(QLatin1Char('\n'));
  }
  if (answer.costliest.empty()) {
    lines << QStringLiteral("この答えに効いた丸めはありません。");
    return lines.join(QLatin1Char('\n'));
  }
  if (with_roundings) {
    lines << QStringLiteral("最も効いた丸め:");
    for (const exact::RoundingCost& cost : answer.costliest) {
      lines << QStringLiteral("  ") + RoundingCostText(cost);
    }
  }
  QStringList stages;
  // One pass more than there are stages: with n = 3, entries 1 to 3 are stages and 4 is the
  // division of the answers. stage_effects must therefore hold n + 1 values.
  for (int i = 1; i <= method.n + 1; ++i) {
    const int lost =
        exact::DigitsLost(answer.stage_effects[static_cast<std::size_t>(i - 1)], answer.held);
    // Stages that cost no whole digit are skipped, and if none is left the heading is dropped too.
    if (lost == 0) continue;
    stages << (i <= method.n ? QStringLiteral("段 %1: %2 桁").arg(i).arg(lost)
                             : QStringLiteral("答えの割り算: %1 桁").arg(lost));
  }
  if (!stages.isEmpty()) {
    lines << QStringLiteral("段ごとの丸めで失った桁: ") + stages.join(QStringLiteral("、"));
  }
  return lines.join(QLatin1Char('\n'));
}

QStringList DiagnosisParagraphs(const exact::AnswerDiagnosis& diagnosis,
                                std::optional<double> condition) {
  QStringList paragraphs = {
      QStringLiteral("なぜ答えが違うのか: 行を入れ替える教科書の方法との比較")};
  for (const MethodsRow& row : MethodsRows(diagnosis)) {
    paragraphs << QStringLiteral("%1: この方法 %2 (正しい桁 %3)、教科書の方法 %4 (正しい桁 %5)")
                      .arg(row.variable, row.method, row.method_digits, row.textbook,
                           row.textbook_digits);
  }
  paragraphs << FigureLines(diagnosis);
  const QString lost_by = LostDigitsText(diagnosis, condition);
  if (!lost_by.isEmpty()) paragraphs << lost_by;
  // Stays 1 when there are no checks, so the handout still gets AttributionText's account of the
  // first answer or of the unfinished run.
  int worst = 1;
  if (const auto& checks = diagnosis.method_checks; checks && !checks->correct_digits.empty()) {
    // min_element returns the first of equals, so digits of 9, 4 and 4 choose x2.
    const auto fewest =
        std::min_element(checks->correct_digits.begin(), checks->correct_digits.end());
    worst = static_cast<int>(fewest - checks->correct_digits.begin()) + 1;
  }
  // Each line becomes a paragraph of its own. The roundings are included here, by the default
  // argument, since a handout has no list beside the text.
  paragraphs << AttributionText(diagnosis, worst).split(QLatin1Char('\n'));
  return paragraphs;
}
