/*
 * Turns the exact results and the 64-bit values of a step into the sentences, cell texts and table
 * rows that the steps view shows. ExactChangeText describes the step's own value, or through
 * UnreachedText why there is none; ExactVerdictText joins what is known of the system, the method
 * and, at an answer, the digits. AnswerRows compares held and exact answers once, and OutcomeOf
 * and BlameText draw their conclusions from those rows. The functions keep no state, and an empty
 * string or optional means that there is nothing to say.
 */
#include "steps/ExactTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "exact/answer_diagnosis.h"
#include "exact/comparison.h"
#include "exact/error_measures.h"
#include "exact/fractions.h"
#include "exact/number_text.h"
#include "exact/step_entries.h"
#include "runtime/conversions.h"

namespace {

using solver::StepKind;

// Replaces every hyphen, so that the sign of an exponent changes along with a leading one: "-1/3"
// becomes "−1/3".
QString Sentence(const std::string& text) {
  return QString::fromStdString(text).replace(u'-', u'−');
}

QString Equation(int r) { return QStringLiteral("式%1").arg(r); }
QString Variable(int k) { return QStringLiteral("x%1").arg(k); }

// The value in the number text, or as its fraction when asked for and short.
QString ExactValueText(const mpq_class& value, bool fractions) {
  if (fractions) {
    // A value without a short fraction falls through to the number text, so the switch never
    // leaves a value blank.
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

// The column after the last variable is the right-hand side, which lives in oya. With 3 variables,
// column 4 of row 1 reads oya[1], and column 2 reads keisuu[2][1]: the coefficients are indexed by
// column first.
double HeldCell(const ShownStep& step, int row, int column) {
  return column > step.Count() ? step.store.oya[row] : step.store.keisuu[column][row];
}

// The exact side numbers the right-hand side as column 0: with 3 variables, column 4 becomes 0 and
// column 2 stays 2.
int ExactColumn(const ShownStep& step, int column) { return column > step.Count() ? 0 : column; }

// The held value beside its exact one, in words.
QString Beside(const mpq_class& held, const mpq_class& value, bool fractions) {
  const exact::Comparison comparison = exact::Compare(held, value);
  // Tested first, because a distance in ulps from an exact 0 would tell the reader nothing useful.
  if (comparison.residue) {
    return QStringLiteral("正確には 0。64 ビットの値は丸めの残りです");
  }
  return QStringLiteral("正確には %1 (64 ビットの値 − 正確な値 = %2)")
      .arg(ExactValueText(value, fractions), UlpsText(comparison.ulps));
}

QString Place(int stage, int member) {
  return QStringLiteral("段 %1、%2").arg(stage).arg(Equation(member));
}

// The order of the tests matters: the ranks and the missing solution mean something only once the
// solution is known to be complete. For 3 variables, ranks 2 and 3 give a contradiction, while
// ranks 2 and 2 give infinitely many solutions.
QString SystemText(int n, const exact::ExactSolution& solution) {
  if (solution.end == exact::SolutionEnd::kFailed) {
    return QStringLiteral("この連立方程式の正確な解は、計算が途中で失敗したため分かりません。");
  }
  if (solution.end != exact::SolutionEnd::kComplete) {
    return QStringLiteral("この連立方程式の正確な解は、大きすぎて求めきれませんでした。");
  }
  if (!solution.solution && solution.augmented_rank > solution.rank) {
    return QStringLiteral(
               "この連立方程式には解がありません (係数行列の階数 %1 より拡大係数行列の階数 %2 "
               "が大きく、式どうしが矛盾します)。")
        .arg(solution.rank)
        .arg(solution.augmented_rank);
  }
  if (!solution.solution) {
    return QStringLiteral(
               "この連立方程式の解は一つに定まらず、無数にあります (係数行列と拡大係数行列の"
               "階数 %1、変数 %2 個)。")
        .arg(solution.rank)
        .arg(n);
  }
  return QStringLiteral("この連立方程式の解はちょうど一つです。");
}

// "1/3 (0.333333333333333)": the exact value, and its 15 digits where they
// are not the same.
QString ExactAndDigits(const mpq_class& value) {
  const QString digits = Sentence(exact::NumberText(value));
  const auto fraction = exact::ShortFraction(value);
  // The fraction goes through Sentence before the comparison because digits already has; otherwise
  // a negative integer would differ by its sign character alone and be written twice.
  if (!fraction || Sentence(*fraction) == digits) return digits;
  return QStringLiteral("%1 (%2)").arg(Sentence(*fraction), digits);
}

// Where the method failed on a system with exactly one solution, that
// solution, found another way.
QString SolutionText(const exact::ExactSolution& solution) {
  // The caller must have checked that there is a solution, as ExactVerdictText does.
  const std::vector<mpq_class>& values = *solution.solution;
  QString text = QStringLiteral(
      "その解は、式を入れ替えながら正確に消去して求めたものです (この方法によるものでは"
      "ありません)");
  // A few answers are read out at once; more are in the table below.
  constexpr std::size_t kAnswersInWords = 5;
  // Five answers are spelled out, six are left to the table; AnswerRows lists the whole exact
  // solution for a failed step, so they are all there.
  if (values.size() > kAnswersInWords) return text + QStringLiteral(": 下の表の「正確な解」。");
  QStringList answers;
  for (std::size_t r = 0; r < values.size(); ++r) {
    answers << QStringLiteral("%1 = %2").arg(Variable(static_cast<int>(r + 1)),
                                             ExactAndDigits(values[r]));
  }
  return text + QStringLiteral(": ") + answers.join(QStringLiteral("、")) + u'。';
}

// Compares where the 64-bit run ended with where the exact replay did. The first half covers a run
// that failed, the second one that finished although the exact method would have divided by 0. An
// empty text means that the method has nothing to answer for, and the caller leaves the line out.
QString MethodText(const CalculationRecord& record, const exact::ExactResults& results) {
  const exact::ReplayStop& stop = results.steps.Stop();
  const bool unique = results.solution.end == exact::SolutionEnd::kComplete &&
                      results.solution.solution.has_value();
  const auto& failure = record.Checkpoints().Failure();
  // A failure while reading comes before any elimination, so there is no place in the replay to
  // set it against.
  if (failure && failure->place.kind != StepKind::kReading) {
    // Has to precede the test for a zero divisor below, which would also match a stop at this same
    // place and wrongly say that the 64-bit run went on past it.
    if (exact::FailsThereToo(stop, failure->place)) {
      return unique
                 ? QStringLiteral(
                       "正確に計算しても、ここで 0 で割ることになります。失敗したのはこの方法です:"
                       " 式を入れ替えないので、この連立方程式を解けません。")
                 : QStringLiteral(
                       "正確に計算しても、ここで 0 で割ることになります。連立方程式そのものに"
                       "ただ一つの解がないためです。");
    }
    if (stop.end == exact::ReplayEnd::kZeroDivisor) {
      return QStringLiteral(
                 "正確に計算すると、この方法は%1で 0 で割ることになり、そこで止まります。"
                 "64 ビットの計算は丸めの残りで割って先へ進みました。")
          .arg(Place(stop.stage, stop.member));
    }
    if (failure->kind == solver::FailureKind::kOverflow) {
      return QStringLiteral(
          "正確に計算すれば、ここで失敗はしません。64 ビットの計算が失敗したのは、値が double の"
          "範囲を超えたためです。");
    }
    return QStringLiteral(
        "正確に計算すれば、ここで失敗はしません。64 ビットの計算が失敗したのは丸めのためです:"
        " 割る数が 64 ビットでは 0 になりましたが、正確には 0 ではありません。");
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

// Why the exact replay has nothing for this step: where it stopped.
QString UnreachedText(const ShownStep& step, const exact::ReplayStop& stop) {
  // The stop decides the wording. At a zero divisor, a failed step at that very place is told that
  // exact arithmetic fails there too; any other step is told where the replay ended.
  switch (stop.end) {
    case exact::ReplayEnd::kZeroDivisor:
      if (step.failure && exact::FailsThereToo(stop, step.place)) {
        return QStringLiteral("正確に計算しても、ここで 0 で割ることになります。");
      }
      return QStringLiteral(
                 "この手順の正確な値はありません: 正確な計算は%1で 0 で割ることになり、そこで"
                 "止まっています。")
          .arg(Place(stop.stage, stop.member));
    case exact::ReplayEnd::kAnswerDivisor:
      if (step.failure && exact::FailsThereToo(stop, step.place)) {
        return QStringLiteral("正確に計算しても、ここで 0 で割ることになります。");
      }
      return QStringLiteral(
                 "この手順の正確な値はありません: 正確な計算は %1 の答えで 0 で割ることになり、"
                 "そこで止まっています。")
          .arg(Variable(stop.row));
    case exact::ReplayEnd::kTooLarge:
      return QStringLiteral(
                 "この手順の正確な値はありません: 数が大きくなりすぎたため、正確な計算は段 %1 "
                 "から先へ進んでいません。")
          .arg(stop.stage);
    // The stop names the first stage that was not asked for, so a stop at stage 5 is reported as
    // the calculation having ended in stage 4.
    case exact::ReplayEnd::kNotAsked:
      return QStringLiteral(
                 "この手順の正確な値はありません: 正確な計算は 64 ビットの計算と同じく段 %1 で"
                 "止まっています。")
          .arg(stop.stage - 1);
    case exact::ReplayEnd::kCancelled:
    case exact::ReplayEnd::kComplete:
      break;
  }
  return QStringLiteral("この手順の正確な値はありません (正確な計算がここまで届いていません)。");
}

// Two decimals in exponent form: 0.000123 becomes "1.23e−04".
QString ShortNumber(double value) { return QString::number(value, 'e', 2).replace(u'-', u'−'); }

// The stage whose pivot was smallest against the largest coefficient of its
// column (over every equation, as the stage began), if that ratio is small
// enough to name: this method takes the pivot as it comes.
struct SmallPivot {
  int stage = 0;
  // Keeps its sign for the text, whereas largest is a magnitude.
  double pivot = 0;
  double largest = 0;
};
// Restores the store as it was at the start of each stage begun and measures the pivot there,
// because later stages overwrite it. Gives nothing if no ratio falls below the limit.
std::optional<SmallPivot> SmallestPivot(const CalculationRecord& record) {
  const solver::StageCheckpoints& checkpoints = record.Checkpoints();
  const int last = std::min(checkpoints.StagesBegun(), checkpoints.Count());
  // Below this the member's own coefficients weigh little against the pivot
  // equation's in i's update.
  constexpr double kSmallRatio = 1e-3;
  std::optional<SmallPivot> smallest;
  // Starting at the limit makes one comparison do both jobs. A pivot of 2e-5 against 4 gives 5e-6
  // and is taken; 0.01 against 2 gives 5e-3 and is passed over. On equal ratios the earlier stage
  // stays.
  double smallest_ratio = kSmallRatio;
  solver::EquationStore store;
  for (int i = 1; i <= last; ++i) {
    checkpoints.Restore(i, store);
    const double pivot = store.keisuu[i][i];
    // An exact 0 is a failed division, not a small pivot, and its ratio of 0 would beat every
    // other stage.
    if (pivot == 0) continue;
    double largest = 0;
    // The first index stays at column i while m runs over every equation, row i included, so for a
    // finite pivot other than 0 largest is at least its magnitude and the ratio at most 1.
    for (int m = 1; m <= store.VarCount; ++m)
      largest = std::max(largest, std::fabs(store.keisuu[i][m]));
    const double ratio = std::fabs(pivot) / largest;
    if (ratio < smallest_ratio) {
      smallest_ratio = ratio;
      smallest = SmallPivot{i, pivot, largest};
    }
  }
  return smallest;
}

// Which lost the digits, the system, this method or both, by the one rule
// the diagnosis below the answers uses too; without this method's backward
// error the condition number's estimate against the true error decides.
QString BlameText(const CalculationRecord& record, int trusted, int worst, double condition,
                  const exact::AnswerDiagnosis* diagnosis) {
  // Infinity stands for a backward error that was not worked out, which leaves the decision to the
  // condition number.
  const double backward_error = diagnosis && diagnosis->method_checks
                                    ? diagnosis->method_checks->backward_error
                                    : std::numeric_limits<double>::infinity();
  const exact::DigitsLostBy lost_by =
      exact::WhoLostTheDigits(worst, backward_error, condition, record.Checkpoints().Count());
  if (lost_by == exact::DigitsLostBy::kNone) return {};
  if (lost_by == exact::DigitsLostBy::kSystem) {
    return QStringLiteral(
               "桁を失ったのは連立方程式そのものです: 条件数が大きいため、計算の途中のわずかな"
               "丸めが答えでは大きな誤差になります (条件数からの見積もりでは約 %1 桁、実際に"
               "正しいのは %2 桁)。入力を double に丸めるだけでも同じ大きさの誤差になりうるので、"
               "どんな方法で解いても、64 ビットではこれ以上の桁は望めません。")
        .arg(trusted)
        .arg(worst);
  }
  // Both wordings take the same three values in the same order: condition number, estimated
  // digits, digits actually correct. A change to one has to keep the placeholders of the other in
  // step.
  QString text =
      (lost_by == exact::DigitsLostBy::kBoth
           ? QStringLiteral("桁を失ったのは連立方程式とこの方法の両方です: 条件数 %1 が大きく "
                            "(見積もりでは約 %2 桁が正しいはず)、そのうえこの方法の答えはそれより"
                            "悪く、実際に正しいのは %3 桁だけです。")
           : QStringLiteral("桁を失ったのはこの方法です: 条件数は %1 で、連立方程式そのものは"
                            "答えの桁を失わせません (見積もりでは約 %2 桁が正しいはず) が、"
                            "実際に正しいのは %3 桁だけです。"))
          .arg(Sentence(runtime::FloatToStr(condition)))
          .arg(trusted)
          .arg(worst);
  text += QStringLiteral(
      "この方法は式を入れ替えないので、小さな数で割ると丸めの誤差が大きくなります。");
  // Evidence for the sentence before it, added only when some stage had a pivot small enough to
  // name.
  if (const auto small = SmallestPivot(record)) {
    text += QStringLiteral(
                "ここでは段 %1 のピボット %2 が、同じ列の最も大きい係数 %3 に比べてとても小さい"
                "ままで使われました (式を入れ替えれば避けられます)。")
                .arg(small->stage)
                .arg(Sentence(runtime::FloatToStr(small->pivot)),
                     Sentence(runtime::FloatToStr(small->largest)));
  }
  return text;
}

// The answers as they came out, from their exact values: how many differ
// from them in the 15 digits shown, and the worst, which decides. An exact
// 0 has no digits; its error counts against the largest answer instead.
struct Outcome {
  int differing = 0;
  // Fifteen, the number of digits shown, means that nothing was lost.
  int worst = 15;
  // Points into the caller's rows, which must outlive the outcome. Null as long as worst is 15.
  const AnswerRow* worst_row = nullptr;
  // "x2 の正確な値は 0 で、…", one for each such answer with an error.
  QStringList zeros;
};
Outcome OutcomeOf(const std::vector<const AnswerRow*>& reached,
                  const std::vector<mpq_class>& solution) {
  mpq_class largest = 0;
  // The abs of an mpq_class is an expression object, so it is converted explicitly to give
  // std::max two arguments of one type.
  for (const mpq_class& value : solution) largest = std::max(largest, mpq_class(abs(value)));
  Outcome outcome;
  for (const AnswerRow* row : reached) {
    // Adds 1 for a row with fewer than 15 correct digits, or for an exact 0 that was not held as
    // 0. An exact 0 held as 0 counts as agreeing.
    outcome.differing += row->correct.value_or(15) < 15 || (!row->correct && row->absolute != 0);
    int digits = 15;
    if (row->correct) {
      digits = *row->correct;
    } else if (row->absolute != 0) {
      outcome.zeros << QStringLiteral(
                           "%1 の正確な値は 0 で、桁では測れません: 64 ビットの答え %2 の誤差は"
                           "絶対値で %3 です")
                           .arg(row->variable, row->held, ShortNumber(row->absolute));
      // If every exact answer is 0 there is no scale to measure against, and the digits stay at
      // 15; the error is still told through zeros.
      if (sgn(largest) != 0) {
        const double relative = row->absolute / exact::ToDouble(largest);
        // An error of 3e-6 against a largest answer of 2 is 1.5e-6, whose negative logarithm 5.8
        // gives 5 digits. An error of 1e-17 would give 17 and is capped at 15, so such a row
        // counts as differing without becoming the worst.
        digits =
            relative >= 1 ? 0 : std::min(15, static_cast<int>(std::floor(-std::log10(relative))));
      }
    }
    // Strictly less, so that the first of several equally bad answers is the one named.
    if (digits < outcome.worst) {
      outcome.worst = digits;
      outcome.worst_row = row;
    }
  }
  return outcome;
}

// The pointers refer to elements of rows, which must stay alive and unchanged in size while they
// are used.
std::vector<const AnswerRow*> Reached(const std::vector<AnswerRow>& rows) {
  std::vector<const AnswerRow*> reached;
  for (const AnswerRow& row : rows) {
    if (row.reached) reached.push_back(&row);
  }
  return reached;
}

// The answers against the exact solution: the condition number's estimate
// beforehand, each answer's digits as they came out, and which of the two
// lost them.
QString AnswersText(const ShownStep& step, const CalculationRecord& record,
                    const exact::ExactResults& results) {
  const exact::ExactSolution& solution = results.solution;
  // Without a condition number this whole part of the verdict is left out.
  if (!solution.condition) return {};
  const double condition = *solution.condition;
  QString text = QStringLiteral("条件数 (1-ノルム): %1。")
                     .arg(std::isfinite(condition) ? Sentence(runtime::FloatToStr(condition))
                                                   : QStringLiteral("double の範囲を超える"));
  // Kept in a named variable because reached and worst_row point into it down to the end of the
  // function.
  const std::vector<AnswerRow> rows = AnswerRows(step, results);
  const std::vector<const AnswerRow*> reached = Reached(rows);
  // Without an answer shown there are no digits to speak of.
  if (reached.empty()) return text;
  // The estimate beforehand is worth a word only where it reaches into the
  // digits shown.
  const int trusted = exact::TrustedDigits(condition);
  if (trusted == 0) {
    text += QStringLiteral(
        "条件数からの前もっての見積もりでは、答えの 15 桁のうち信用できる桁はありません"
        " (入力を double に丸めただけで、誤差が答えと同じ大きさになりえます)。");
  } else if (trusted < 15) {
    // With 9 trusted digits the sentence says 9 and the remaining 6. At 15 the estimate promises
    // every digit shown and is not mentioned.
    text += QStringLiteral(
                "条件数からの前もっての見積もりでは、答えの 15 桁のうち信用できるのは上から約 %1 "
                "桁です (残りの %2 桁は誤差を含むおそれがあります)。")
                .arg(trusted)
                .arg(15 - trusted);
  }
  // The solution can be dereferenced here: AnswerRows yields no rows without one, and the empty
  // case has returned already.
  const Outcome outcome = OutcomeOf(reached, *solution.solution);
  const int differing = outcome.differing;
  const int worst = outcome.worst;
  const AnswerRow* worst_row = outcome.worst_row;
  const QStringList& zeros = outcome.zeros;
  if (differing == 0) {
    text +=
        QStringLiteral("正確な解と比べると、64 ビットの答えはどれも表示された 15 桁が一致します。");
    return text;
  }
  text += QStringLiteral(
              "正確な解と比べると、64 ビットの答えのうち %1 個は、表示された 15 桁が"
              "正確な解と一致しません。")
              .arg(differing);
  // The worst row may be missing, when the only errors are too small to cost a digit, or may be an
  // exact 0, which has no digit count and is described through zeros.
  if (worst_row && worst_row->correct) {
    text += worst == 0
                ? QStringLiteral("最も悪いのは %1 で、正しい桁はありません (相対誤差 %2)。")
                      .arg(worst_row->variable, worst_row->relative_error)
                : QStringLiteral("最も悪いのは %1 で、正しいのは上から %2 桁です (相対誤差 %3)。")
                      .arg(worst_row->variable)
                      .arg(worst)
                      .arg(worst_row->relative_error);
  }
  constexpr int kZerosInWords = 3;
  if (!zeros.isEmpty()) {
    // Up to three exact zeros get a sentence each; from four on only their number is given and the
    // table holds the errors.
    if (zeros.size() > kZerosInWords) {
      text += QStringLiteral(
                  "正確には 0 の答えが %1 個あり、その誤差は表の「正しい桁」の欄にあります"
                  " (0 には桁がないので絶対値で)。")
                  .arg(zeros.size());
    } else {
      text += zeros.join(QStringLiteral("。")) + u'。';
    }
  }
  // The blame weighs and quotes the condition number as a figure, so one beyond the range of
  // double gets no such account.
  if (std::isfinite(condition)) {
    text += BlameText(record, trusted, worst, condition, results.diagnosis.get());
  }
  return text;
}

}  // namespace

// Rows and columns are those of the matrix on screen; ExactColumn translates the right-hand side.
// Nothing comes back where no exact entry is available.
std::optional<mpq_class> ExactCell(const ShownStep& step, const exact::ExactResults& results,
                                   int row, int column) {
  return exact::ExactEntry(results.steps, step.place, step.failure != nullptr,
                           ExactColumn(step, column), row);
}

// True for a value that is not 0 in 64 bits but exactly is. An entry whose exact value is unknown
// counts as no residue, so nothing is marked on a guess.
bool IsResidueCell(const ShownStep& step, const exact::ExactResults& results, int row, int column) {
  if (HeldCell(step, row, column) == 0) return false;
  return exact::ExactEntryIsZero(results.steps, step.place, step.failure != nullptr,
                                 ExactColumn(step, column), row)
      .value_or(false);
}

// The reverse case: held as 0 though exactly it is not. Here too an unknown entry gives false, and
// no cell can satisfy both tests.
bool IsRoundedZeroCell(const ShownStep& step, const exact::ExactResults& results, int row,
                       int column) {
  if (HeldCell(step, row, column) != 0) return false;
  const auto zero = exact::ExactEntryIsZero(results.steps, step.place, step.failure != nullptr,
                                            ExactColumn(step, column), row);
  return zero.has_value() && !*zero;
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
  // Asks for the fraction whatever the switch in the panel says, falling back to digits when it is
  // long.
  return Beside(exact::FromDouble(HeldCell(step, row, column)), *value, true);
}

QString ExactReachText(const exact::ReplayStop& stop) {
  switch (stop.end) {
    case exact::ReplayEnd::kZeroDivisor:
      return QStringLiteral(
                 "正確な値: %1 まで計算済み (丸めなし)。正確に計算してもそこで 0 で割ることに"
                 "なるため、その先はありません")
          .arg(Place(stop.stage, stop.member));
    case exact::ReplayEnd::kAnswerDivisor:
      return QStringLiteral(
                 "正確な値: %1 の答えまで計算済み (丸めなし)。正確に計算してもそこで 0 で割る"
                 "ことになるため、その先はありません")
          .arg(Variable(stop.row));
    // A stop at stage 4 is therefore reported as worked out up to stage 3.
    case exact::ReplayEnd::kNotAsked:
      // The replay follows the 64-bit calculation, which stopped in the
      // stage before.
      return QStringLiteral("正確な値: 64 ビットの計算が止まった段 %1 まで計算済み (丸めなし)")
          .arg(stop.stage - 1);
    case exact::ReplayEnd::kComplete:
    case exact::ReplayEnd::kTooLarge:
    case exact::ReplayEnd::kCancelled:
      break;
  }
  return QStringLiteral("正確な値: 計算済み (丸めなし)");
}

// Each kind first asks whether the replay holds the value; if not, it breaks out of the switch to
// UnreachedText at the end. The results may be those of a run still under way, as long as they
// reach this step.
QString ExactChangeText(const ShownStep& step, const exact::ExactResults& results, bool fractions) {
  const solver::StepPlace& place = step.place;
  const exact::ExactElimination& steps = results.steps;
  switch (place.kind) {
    case StepKind::kPair:
      if (!steps.HasPair(place.i, place.member)) break;
      // An overflow left no 64-bit value worth comparing, so only the exact one is given.
      if (step.failure && step.failure->kind == solver::FailureKind::kOverflow) {
        return QStringLiteral("正確には del = %1 です (double には収まりません)。")
            .arg(ExactValueText(steps.Del(place.i, place.member), fractions));
      }
      if (step.failure) {
        // The 64-bit divisor is 0 only by rounding.
        return QStringLiteral("正確には割る数は %1 で 0 ではなく、del = %2 です。")
            .arg(ExactValueText(*ExactCell(step, results, place.member, place.i), fractions),
                 ExactValueText(steps.Del(place.i, place.member), fractions));
      }
      return QStringLiteral("del は%1。")
          .arg(Beside(exact::FromDouble(step.pair.del), steps.Del(place.i, place.member),
                      fractions));
    case StepKind::kUpdate:
    case StepKind::kConstant: {
      if (!steps.HasPair(place.i, place.member)) break;
      const bool update = place.kind == StepKind::kUpdate;
      // Both kinds produce the same pair, the value after and the product; only an update has a
      // column k to name.
      const exact::ExactUpdate exact = update ? steps.Update(place.i, place.member, place.k)
                                              : steps.Constant(place.i, place.member);
      if (step.failure) {
        return QStringLiteral("正確には後の値は %1、del × 前は %2 です (double には収まりません)。")
            .arg(ExactValueText(exact.after, fractions), ExactValueText(exact.product, fractions));
      }
      const double after = update ? step.update.after : step.constant.after;
      // The product is held in extended precision and converted from that type, so that its
      // distance is measured without first rounding it to a double.
      const runtime::Extended product = update ? step.update.product : step.constant.product;
      return QStringLiteral("後の値は%1。del × 前は%2。")
          .arg(Beside(exact::FromDouble(after), exact.after, fractions),
               Beside(exact::FromExtended(product), exact.product, fractions));
    }
    case StepKind::kAnswer:
      if (!steps.HasAnswer(place.row)) break;
      // The failed division produced no held answer, so the exact one stands alone.
      if (step.failure) {
        return QStringLiteral("正確には、この方法の %1 の答えは %2 です。")
            .arg(Variable(place.row), ExactValueText(steps.Answer(place.row), fractions));
      }
      return QStringLiteral("この方法の答えは%1。")
          .arg(Beside(exact::FromDouble(step.answer.value), steps.Answer(place.row), fractions));
    // Reading has no exact counterpart, so it returns empty instead of falling into the text about
    // unreached steps.
    case StepKind::kReading:
      return {};
  }
  return UnreachedText(step, steps.Stop());
}

QString ExactVerdictText(const ShownStep& step, const CalculationRecord& record,
                         const exact::ExactResults& results) {
  QStringList parts{SystemText(step.Count(), results.solution)};
  // Only a failed step needs the solution in words; the other steps have their own answers to
  // show.
  if (step.failure && results.solution.solution) parts << SolutionText(results.solution);
  const QString method = MethodText(record, results);
  if (!method.isEmpty()) parts << method;
  if (step.place.kind == StepKind::kAnswer) {
    const QString trust = AnswersText(step, record, results);
    if (!trust.isEmpty()) parts << trust;
  }
  return parts.join(u'\n');
}

std::vector<AnswerRow> AnswerRows(const ShownStep& step, const exact::ExactResults& results) {
  std::vector<AnswerRow> rows;
  const bool answers = step.place.kind == StepKind::kAnswer;
  // A failed calculation shows the whole exact solution, beside what it
  // reached.
  if (!(answers || step.failure) || !results.solution.solution) return rows;
  // Number of answers that exist in 64 bits. A failure at row 3 of 5 gives 2 answered and 5 shown:
  // rows 1 and 2 are compared, row 3 is marked as failed, and 4 and 5 show the exact value only.
  // Success at row 3 gives 3 and 3. A failure during elimination gives 0 answered.
  const int answered = !answers ? 0 : step.failure ? step.place.row - 1 : step.place.row;
  const int shown = step.failure ? step.Count() : answered;
  for (int r = 1; r <= shown; ++r) {
    // The exact solution counts from 0, whereas rows and oya count from 1.
    const mpq_class& value = (*results.solution.solution)[static_cast<std::size_t>(r - 1)];
    const auto fraction = exact::ShortFraction(value);
    // Initialised by position, so the order has to follow the fields of AnswerRow. The dashes stay
    // wherever the comparison below has nothing to enter.
    AnswerRow row{Variable(r),
                  QStringLiteral("—"),
                  Sentence(exact::NumberText(value)),
                  QStringLiteral("—"),
                  QStringLiteral("—"),
                  fraction ? Sentence(*fraction) : QStringLiteral("(長いため省略)")};
    if (r <= answered) {
      const mpq_class held = exact::FromDouble(step.store.oya[r]);
      const std::optional<double> relative = exact::RelativeError(held, value);
      row.reached = true;
      row.held = Sentence(runtime::FloatToStr(step.store.oya[r]));
      row.correct = exact::CorrectDigits(held, value);
      // Subtracted exactly and rounded to a double only afterwards, so that a tiny difference
      // between two nearly equal values survives.
      row.absolute = exact::ToDouble(mpq_class(abs(held - value)));
      if (relative) row.relative_error = ShortNumber(*relative);
      // No digit count means that the exact answer is 0; the ulps column then keeps its dash.
      if (row.correct) {
        row.digits = QStringLiteral("%1 桁").arg(*row.correct);
        row.ulps = UlpsText(exact::UlpDistance(held, value));
      } else {
        // The spacing of doubles at an exact 0 is the smallest subnormal's:
        // ulps there only measure how far 0 is from the subnormals.
        row.digits = row.absolute == 0
                         ? QStringLiteral("正確に 0")
                         : QStringLiteral("正確には 0 (誤差 %1)").arg(ShortNumber(row.absolute));
      }
    } else if (answers && r == step.place.row) {
      row.held = QStringLiteral("失敗");
    }
    rows.push_back(row);
  }
  return rows;
}

// Gives the other steps the same judgement as the answers: it computes the calculation's last step
// and rates its rows. Empty if the run failed, if there is no single solution or finite condition
// number, or if no digits were lost.
QString AnswersCallText(const CalculationRecord& record, const exact::ExactResults& results) {
  const exact::ExactSolution& solution = results.solution;
  if (record.Checkpoints().Failure() || !solution.solution || !solution.condition ||
      !std::isfinite(*solution.condition) || record.StepCount() == 0) {
    return {};
  }
  ShownStep last;
  // Steps count from 0, so this is the last one, whose store holds the answers.
  ComputeStep(record, record.StepCount() - 1, last);
  const std::vector<AnswerRow> rows = AnswerRows(last, results);
  // The vector from Reached is a temporary, but its pointers lead into rows, so worst_row stays
  // valid after this line.
  const Outcome outcome = OutcomeOf(Reached(rows), *solution.solution);
  const QString blame = BlameText(record, exact::TrustedDigits(*solution.condition), outcome.worst,
                                  *solution.condition, results.diagnosis.get());
  if (blame.isEmpty()) return {};
  const QString& worst = outcome.worst_row->variable;
  return (outcome.worst == 0
              ? QStringLiteral("この計算の答えで最も悪いのは %1 で、正しい桁はありません。")
                    .arg(worst)
              : QStringLiteral("この計算の答えで最も悪いのは %1 で、正しいのは上から %2 桁です。")
                    .arg(worst)
                    .arg(outcome.worst)) +
         blame;
}
