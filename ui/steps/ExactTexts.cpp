#include "steps/ExactTexts.h"

#include <cmath>

#include "exact/comparison.h"
#include "exact/error_measures.h"
#include "exact/fractions.h"
#include "exact/number_text.h"
#include "exact/step_entries.h"
#include "runtime/conversions.h"

namespace {

using solver::StepKind;

QString Sentence(const std::string& text) {
  return QString::fromStdString(text).replace(u'-', u'−');
}

QString Equation(int r) { return QStringLiteral("式%1").arg(r); }
QString Variable(int k) { return QStringLiteral("x%1").arg(k); }

// The value in the number text, or as its fraction when asked for and short.
QString ExactValueText(const mpq_class& value, bool fractions) {
  if (fractions) {
    if (const auto fraction = exact::ShortFraction(value)) return Sentence(*fraction);
  }
  return Sentence(exact::NumberText(value));
}

QString UlpsText(double ulps) {
  if (ulps == 0) return QStringLiteral("0 ulp");
  if (std::isinf(ulps)) return QStringLiteral("double の範囲を超える ulp");
  QString number =
      std::fabs(ulps) < 1e6 ? QString::number(ulps, 'g', 3) : QString::number(ulps, 'e', 2);
  return (ulps > 0 ? QStringLiteral("+") : QString()) + number.replace(u'-', u'−') +
         QStringLiteral(" ulp");
}

double HeldCell(const ShownStep& step, int row, int column) {
  return column > step.Count() ? step.store.oya[row] : step.store.keisuu[column][row];
}

int ExactColumn(const ShownStep& step, int column) { return column > step.Count() ? 0 : column; }

// The held value beside its exact one, in words.
QString Beside(const mpq_class& held, const mpq_class& value, bool fractions) {
  const exact::Comparison comparison = exact::Compare(held, value);
  if (comparison.residue) {
    return QStringLiteral("正確には 0。64 ビットの値は丸めの残りです");
  }
  return QStringLiteral("正確には %1 (64 ビットの値との差 %2)")
      .arg(ExactValueText(value, fractions), UlpsText(comparison.ulps));
}

QString Place(int stage, int member) {
  return QStringLiteral("段 %1、%2").arg(stage).arg(Equation(member));
}

QString SystemText(int n, const exact::ExactSolution& solution) {
  if (solution.end != exact::SolutionEnd::kComplete) {
    return QStringLiteral("この連立方程式の正確な解は、大きすぎて求めきれませんでした。");
  }
  if (!solution.solution) {
    return QStringLiteral(
               "この連立方程式の解は一つに定まりません (係数行列の階数 %1、変数 %2 個)。")
        .arg(solution.rank)
        .arg(n);
  }
  return QStringLiteral("この連立方程式の解はちょうど一つです。");
}

QString MethodText(const CalculationRecord& record, const exact::ExactResults& results) {
  const exact::ReplayStop& stop = results.steps.Stop();
  const bool unique = results.solution.end == exact::SolutionEnd::kComplete &&
                      results.solution.solution.has_value();
  const auto& failure = record.Checkpoints().Failure();
  if (failure && failure->place.kind != StepKind::kReading) {
    if (exact::FailsThereToo(stop, failure->place)) {
      return unique
                 ? QStringLiteral(
                       "正確に計算しても、ここで 0 で割ることになります。失敗したのはこの方法です:"
                       " 式を入れ替えないので、この連立方程式を解けません。")
                 : QStringLiteral(
                       "正確に計算しても、ここで 0 で割ることになります。連立方程式そのものの"
                       "解が一つに定まらないためです。");
    }
    if (stop.end == exact::ReplayEnd::kZeroDivisor) {
      return QStringLiteral(
                 "正確に計算すると、この方法は%1で 0 で割ることになり、そこで止まります。"
                 "64 ビットの計算は丸めの残りで割って先へ進みました。")
          .arg(Place(stop.stage, stop.member));
    }
    return QStringLiteral(
        "正確に計算すれば、ここで失敗はしません。64 ビットの計算が失敗したのは丸めか"
        " double の範囲のためです。");
  }
  if (stop.end == exact::ReplayEnd::kZeroDivisor) {
    return QStringLiteral(
               "正確に計算すると、この方法は%1で 0 で割ることになり失敗します。64 ビットの答えは"
               "丸めの残りで割って得られたもので、信用できません。")
        .arg(Place(stop.stage, stop.member));
  }
  if (stop.end == exact::ReplayEnd::kAnswerDivisor) {
    return QStringLiteral(
               "正確に計算すると、%1 の答えを求めるところで 0 で割ることになります。64 ビットの"
               "答えは丸めの残りで割って得られたもので、信用できません。")
        .arg(Variable(stop.row));
  }
  return {};
}

QString TrustText(const ShownStep& step, const exact::ExactResults& results) {
  const exact::ExactSolution& solution = results.solution;
  if (!solution.condition) return {};
  const double condition = *solution.condition;
  QString text = QStringLiteral("条件数 (1-ノルム): %1。")
                     .arg(std::isfinite(condition) ? Sentence(runtime::FloatToStr(condition))
                                                   : QStringLiteral("double の範囲を超える"));
  const int digits = exact::TrustedDigits(condition);
  if (digits < 15) {
    text += QStringLiteral(
                "条件数が大きいため、表示された 15 桁の答えのうち信用できるのは上から約 %1 桁"
                "です。")
                .arg(digits);
  }
  int differing = 0;
  for (const AnswerRow& row : AnswerRows(step, results)) differing += row.held != row.exact;
  if (differing > 0) {
    text +=
        QStringLiteral("64 ビットの答えのうち %1 個は、表示された 15 桁が正確な解と一致しません。")
            .arg(differing);
  }
  return text;
}

}  // namespace

std::optional<mpq_class> ExactCell(const ShownStep& step, const exact::ExactResults& results,
                                   int row, int column) {
  return exact::ExactEntry(results.steps, step.place, step.failure != nullptr,
                           ExactColumn(step, column), row);
}

bool IsResidueCell(const ShownStep& step, const exact::ExactResults& results, int row, int column) {
  if (HeldCell(step, row, column) == 0) return false;
  return exact::ExactEntryIsZero(results.steps, step.place, step.failure != nullptr,
                                 ExactColumn(step, column), row)
      .value_or(false);
}

QString ExactCellText(const ShownStep& step, const exact::ExactResults& results, int row,
                      int column, bool fractions) {
  const auto value = ExactCell(step, results, row, column);
  if (!value) return {};
  // As the 64-bit text above it writes its minus sign.
  return QStringLiteral("= ") + ExactValueText(*value, fractions).replace(u'−', u'-');
}

QString ExactCellToolTip(const ShownStep& step, const exact::ExactResults& results, int row,
                         int column) {
  const auto value = ExactCell(step, results, row, column);
  if (!value) return QStringLiteral("正確な値: 未計算");
  return Beside(exact::FromDouble(HeldCell(step, row, column)), *value, true);
}

QString ExactChangeText(const ShownStep& step, const exact::ExactResults& results, bool fractions) {
  const solver::StepPlace& place = step.place;
  const exact::ExactElimination& steps = results.steps;
  switch (place.kind) {
    case StepKind::kPair:
      if (step.failure || !steps.HasPair(place.i, place.member)) break;
      return QStringLiteral("del は%1。")
          .arg(Beside(exact::FromDouble(step.pair.del), steps.Del(place.i, place.member),
                      fractions));
    case StepKind::kUpdate:
    case StepKind::kConstant: {
      if (step.failure || !steps.HasPair(place.i, place.member)) break;
      const bool update = place.kind == StepKind::kUpdate;
      const exact::ExactUpdate exact = update ? steps.Update(place.i, place.member, place.k)
                                              : steps.Constant(place.i, place.member);
      const double after = update ? step.update.after : step.constant.after;
      const runtime::Extended product = update ? step.update.product : step.constant.product;
      return QStringLiteral("後の値は%1。del × 前は%2。")
          .arg(Beside(exact::FromDouble(after), exact.after, fractions),
               Beside(exact::FromExtended(product), exact.product, fractions));
    }
    case StepKind::kAnswer:
      if (step.failure || !steps.HasAnswer(place.row)) break;
      return QStringLiteral("この方法の答えは%1。")
          .arg(Beside(exact::FromDouble(step.answer.value), steps.Answer(place.row), fractions));
    case StepKind::kReading:
      return {};
  }
  return QStringLiteral("この手順の正確な値はありません (正確な計算がここまで届いていません)。");
}

QString ExactVerdictText(const ShownStep& step, const CalculationRecord& record,
                         const exact::ExactResults& results) {
  QStringList parts{SystemText(step.Count(), results.solution)};
  const QString method = MethodText(record, results);
  if (!method.isEmpty()) parts << method;
  if (step.place.kind == StepKind::kAnswer) {
    const QString trust = TrustText(step, results);
    if (!trust.isEmpty()) parts << trust;
  }
  return parts.join(u'\n');
}

std::vector<AnswerRow> AnswerRows(const ShownStep& step, const exact::ExactResults& results) {
  std::vector<AnswerRow> rows;
  if (step.place.kind != StepKind::kAnswer || !results.solution.solution) return rows;
  const int answered = step.failure ? step.place.row - 1 : step.place.row;
  for (int r = 1; r <= answered; ++r) {
    const mpq_class held = exact::FromDouble(step.store.oya[r]);
    const mpq_class& value = (*results.solution.solution)[static_cast<std::size_t>(r - 1)];
    const std::optional<double> relative = exact::RelativeError(held, value);
    rows.push_back(
        {Variable(r), Sentence(runtime::FloatToStr(step.store.oya[r])),
         Sentence(exact::NumberText(value)),
         relative ? QString::number(*relative, 'e', 2).replace(u'-', u'−') : QStringLiteral("—"),
         UlpsText(exact::UlpDistance(held, value))});
  }
  return rows;
}
