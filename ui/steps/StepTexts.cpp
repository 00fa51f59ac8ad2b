/*
 * Turns one computed step of an equation-solving run into the Japanese sentences shown for it:
 * title, operation, changed entry, log lines, failure and matrix cells. The functions keep no
 * state, so they can be called in any order. Most of them branch on the kind of step, and where a
 * step failed they turn to the failure record or the store for numbers, or leave the result out.
 * The helpers at the top give the sentences one way of writing numbers, equations and variables;
 * CellText goes round them and formats the stored number as it is.
 */
#include "steps/StepTexts.h"


#include "runtime/failures.h"
#include "solver/step_numbering.h"

namespace {

using solver::StepKind;

// Takes the extended type so that a product formed with a 64-bit significand is not rounded to
// double before it is formatted. Each hyphen in the text is replaced, not just a leading one.
QString Number(runtime::Extended value, NumberFormat format) {
  // In a sentence the minus sign is the typographic one.
  return FormatNumber(value, format).replace(u'-', u'−');
}

// A negative number in parentheses, as after an operator.
QString Operand(double value, NumberFormat format) {
  // The test below looks for the typographic minus, so the text has to come from Number: −0.3
  // becomes (−0.3), while 0.3 stays bare.
  const QString text = Number(value, format);
  return text.startsWith(u'−') ? u'(' + text + u')' : text;
}

QString Equation(int r) { return QStringLiteral("式%1").arg(r); }
QString Variable(int k) { return QStringLiteral("x%1").arg(k); }

// del is the pivot divided by the divisor, so 1 and 4 give "del = 1 ÷ 4 = 0.25". A zero pivot of
// either sign is handled first, because no quotient is shown for it.
QString DelText(const ShownStep& step, NumberFormat format) {
  if (step.pair.pivot == 0) return QStringLiteral("del = 0: ピボットが 0 なので割らない");
  QString text = QStringLiteral("del = %1 ÷ %2")
                     .arg(Number(step.pair.pivot, format), Operand(step.divisor, format));
  // Only a failure of the division itself leaves del without a value. When a later update of the
  // same pair fails, del is already known and is still shown.
  if (!(step.failure && step.place.kind == StepKind::kPair)) {
    text += QStringLiteral(" = ") + Number(step.pair.del, format);
  }
  return text;
}

QString KindText(const ShownStep& step) {
  switch (step.place.kind) {
    case StepKind::kReading:
      return QStringLiteral("入力の読み取り");
    case StepKind::kPair:
      return QStringLiteral("del を求める");
    case StepKind::kUpdate:
      return QStringLiteral("%1 の更新").arg(Variable(step.place.k));
    case StepKind::kConstant:
      return QStringLiteral("定数項の更新");
    case StepKind::kAnswer:
      return QStringLiteral("答え %1").arg(Variable(step.place.row));
  }
  return {};
}

// Rows and columns count from 1, and the coefficient array is indexed by column first. With three
// equations, column 4 lies past the coefficients and so reads the constant term of the row.
double StoredValue(const ShownStep& step, int row, int column) {
  return column > step.Count() ? step.store.oya[row] : step.store.keisuu[column][row];
}

}  // namespace

QString StepTitle(const ShownStep& step, std::int64_t count) {
  QString title = QStringLiteral("手順 %1 / %2").arg(step.index + 1).arg(count);
  const solver::StepPlace& place = step.place;
  // Only these three kinds belong to the elimination of one equation within a stage, so only they
  // can name a stage and a member equation.
  if (place.kind == StepKind::kPair || place.kind == StepKind::kUpdate ||
      place.kind == StepKind::kConstant) {
    title += QStringLiteral(": 段 %1、%2、").arg(place.i).arg(Equation(place.member));
  } else {
    title += QStringLiteral(": ");
  }
  title += KindText(step);
  if (step.failure) title += QStringLiteral(" (失敗)");
  return title;
}

QString OperationText(const ShownStep& step, NumberFormat format) {
  const solver::StepPlace& place = step.place;
  switch (place.kind) {
    case StepKind::kReading:
      return QStringLiteral("個数と各欄を読む");
    case StepKind::kAnswer: {
      // The two calls of arg fill the text in two passes. For row 2 the first puts x2 and 式2
      // wherever %1 and %2 stand, and the second puts the two numbers in %3 and %4. A failed step
      // takes its constant from the store instead of the answer record.
      const int r = place.row;
      QString text =
          QStringLiteral("%1 = %2 の定数項 ÷ %2 の %1 の係数 = %3 ÷ %4")
              .arg(Variable(r), Equation(r))
              .arg(Number(step.failure ? step.store.oya[r] : step.answer.constant, format),
                   Operand(step.store.keisuu[r][r], format));
      if (!step.failure) text += QStringLiteral(" = ") + Number(step.answer.value, format);
      return text;
    }
    default:
      // Finding del, updating a coefficient and updating the constant are parts of one row
      // operation, so all three kinds show the same line.
      return QStringLiteral("%1 ← %2 − del × %1 (%3)")
          .arg(Equation(place.member), Equation(place.i), DelText(step, format));
  }
}

QString ChangeText(const ShownStep& step, NumberFormat format) {
  const solver::StepPlace& place = step.place;
  const QString where =
      place.kind == StepKind::kUpdate
          ? QStringLiteral("%1 の %2").arg(Equation(place.member), Variable(place.k))
          : QStringLiteral("%1 の定数項").arg(Equation(place.member));
  // The product stays in the extended type, so the sentence can show digits that a double would
  // drop. The text after the change is passed in ready made because an overflowing update has no
  // value to format.
  const auto change = [&](double before, runtime::Extended product, const QString& after) {
    return QStringLiteral("%1: 前 %2、del × 前 = %3 (64 ビットの仮数で)、後 %4")
        .arg(where, Number(before, format), Number(product, format), after);
  };
  switch (place.kind) {
    case StepKind::kReading:
      return {};
    case StepKind::kPair:
      return step.failure ? QString()
                          : QStringLiteral("del が決まりました。行列はまだ変わりません。");
    case StepKind::kUpdate:
      if (step.failure) {
        return change(step.failure->before, step.failure->product, QStringLiteral("(収まらない)"));
      }
      return change(step.update.before, step.update.product, Number(step.update.after, format));
    case StepKind::kConstant:
      if (step.failure) {
        return change(step.failure->before, step.failure->product, QStringLiteral("(収まらない)"));
      }
      return change(step.constant.before, step.constant.product,
                    Number(step.constant.after, format));
    case StepKind::kAnswer:
      if (step.failure) return {};
      return QStringLiteral("%1 の答え: %2 (答えの欄に書かれます)")
          .arg(Variable(place.row), Number(step.answer.value, format));
  }
  return {};
}

QString LinesText(const ShownStep& step, std::int64_t logged) {
  const solver::TraceLines lines =
      solver::StepNumbering(step.Count()).LinesOf(step.place, step.failure != nullptr);
  if (lines.count == 0) return QStringLiteral("ログの行: なし");
  const auto range = [](std::int64_t first, std::int64_t last) {
    return first == last ? QString::number(first)
                         : QStringLiteral("%1–%2").arg(first).arg(last);
  };
  const std::int64_t last = lines.first + lines.count - 1;
  if (last <= logged) {
    return QStringLiteral("ログの行: %1 (この計算の中で)").arg(range(lines.first, last));
  }
  // The log was full before these lines came.
  if (lines.first > logged) {
    return QStringLiteral("ログの行: なし (この計算の %1 行目はログが一杯で書いていません)")
        .arg(range(lines.first, last));
  }
  return QStringLiteral("ログの行: %1 (この計算の中で。%2 行目はログが一杯で書いていません)")
      .arg(range(lines.first, logged), range(logged + 1, last));
}

QString FailureText(const ShownStep& step, NumberFormat format) {
  if (!step.failure) return {};
  const solver::FailureRecord& failure = *step.failure;
  const solver::StepPlace& place = step.place;
  QString text;
  // For a pair both kinds mean a zero coefficient in the member equation and share one text; for
  // an answer they are told apart below.
  const bool zero = failure.kind == solver::FailureKind::kZeroDivide ||
                    failure.kind == solver::FailureKind::kInvalidOp;
  switch (place.kind) {
    case StepKind::kReading:
      text = QStringLiteral(
          "入力を読むところで止まりました。個数または欄の文字が数として読めないか、"
          "double に収まりません。");
      break;
    case StepKind::kPair:
      if (zero) {
        text =
            QStringLiteral(
                "del = %1 ÷ %2 の割る数 (%3 の %4 の係数) が 0 です。この方法は del を求めるのに"
                "ピボット (%5 の %4 の係数) を対象の式の係数で割り、式を入れ替えることはしません。"
                "そのため、この係数が 0 だと先へ進めません。")
                .arg(Number(step.pair.pivot, format), Operand(step.divisor, format),
                     Equation(place.member), Variable(place.i), Equation(place.i));
      } else {
        text = QStringLiteral("del = %1 ÷ %2 が大きすぎて double に収まりません (オーバーフロー)。")
                   .arg(Number(step.pair.pivot, format), Operand(step.divisor, format));
      }
      break;
    case StepKind::kUpdate:
      // The value that overflowed is the pivot equation's coefficient minus del times the member's
      // old one. In stage 1, equation 2, x3, the first number is keisuu[3][1] and failure.before
      // is the old x3 coefficient of equation 2.
      text = QStringLiteral(
                 "%1 の %2 の新しい値 %3 − del × %4 が大きすぎて double に収まりません"
                 " (オーバーフロー)。")
                 .arg(Equation(place.member), Variable(place.k),
                      Number(step.store.keisuu[place.k][place.i], format),
                      Operand(failure.before, format));
      break;
    case StepKind::kConstant:
      text = QStringLiteral(
                 "%1 の定数項の新しい値 %2 − del × %3 が大きすぎて double に収まりません"
                 " (オーバーフロー)。")
                 .arg(Equation(place.member), Number(step.store.oya[place.i], format),
                      Operand(failure.before, format));
      break;
    case StepKind::kAnswer:
      // Tested before zero, which is true for this kind as well; in the other order the 0 ÷ 0 text
      // would never be reached.
      if (failure.kind == solver::FailureKind::kInvalidOp) {
        text = QStringLiteral("%1 の答えは 0 ÷ 0 になり、定まりません (%2 の %1 の係数が 0)。")
                   .arg(Variable(place.row), Equation(place.row));
      } else if (zero) {
        text = QStringLiteral("%1 の答えを求める割り算の割る数 (%2 の %1 の係数) が 0 です。")
                   .arg(Variable(place.row), Equation(place.row));
      } else {
        text = QStringLiteral("%1 の答えが大きすぎて double に収まりません (オーバーフロー)。")
                   .arg(Variable(place.row));
      }
      break;
  }
  // The error message follows on a line of its own. The HTML page keeps this line break because
  // the style of its failure paragraph preserves white space.
  return text + QStringLiteral("\nエラーの表示: ") +
         QString::fromStdString(runtime::ErrorBoxText(failure.message));
}

QString CellText(const ShownStep& step, int row, int column, NumberFormat format) {
  return FormatNumber(StoredValue(step, row, column), format);
}
