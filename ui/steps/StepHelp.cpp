/*
 * Chooses the Japanese help text for a shown step from its kind, and for a failed step looks back
 * through the record's checkpoints for an earlier zero pivot to name as the source. The two tool
 * tips are fixed texts that depend on no step.
 */
#include "steps/StepHelp.h"

#include <algorithm>

#include "solver/equations.h"

namespace {

using solver::StepKind;

// The first stage before `before` whose pivot was 0: there every member
// became a copy of the pivot equation, and an equation was lost.
int FirstZeroPivotStage(const CalculationRecord& record, int before) {
  const solver::StageCheckpoints& checkpoints = record.Checkpoints();
  // Stays below `before` and within the stages that were begun and have a checkpoint to restore.
  const int last = std::min(before - 1, std::min(checkpoints.StagesBegun(), checkpoints.Count()));
  solver::EquationStore store;
  for (int i = 1; i <= last; ++i) {
    checkpoints.Restore(i, store);
    if (store.keisuu[i][i] == 0) return i;
  }
  // Stages count from 1, so 0 can mean that none was found.
  return 0;
}

QString PairHelp(const ShownStep& step) {
  const int i = step.place.i;
  const int m = step.place.member;
  // With a zero pivot, del = 0 ÷ coefficient = 0, so equation i − del × equation m leaves just
  // equation i. ComputeStep fills in the pivot for a failed pair too, so this test also holds
  // there.
  if (step.pair.pivot == 0) {
    return QStringLiteral(
               "ピボットが 0 なので del = 0 となり、式%1 は式%2 の写しになります (式%1 ← 式%2)。"
               "ここで式が一つ失われ (二つの式が同じになり)、もう一通りには解けません: この先で"
               " 0 で割って失敗します (丸めの残りで割って進むと、信用できない答えになります)。")
        .arg(m)
        .arg(i);
  }
  return QStringLiteral(
             "この方法: 式%1 ← 式%2 − del × 式%1、del = ピボット ÷ 式%1 の x%2 の係数。"
             "a(r,c) を式r の xc の係数として、教科書の 式%1 ← 式%1 − (a(%1,%2) ÷ a(%2,%2)) × "
             "式%2 と違い、式%1 そのものは毎回 −del 倍されます (式の両辺を同じ数倍するので、"
             "解は変わりません)。")
      .arg(m)
      .arg(i);
}

}  // namespace

QString HelpText(const CalculationRecord& record, const ShownStep& step) {
  QString text;
  switch (step.place.kind) {
    case StepKind::kReading:
      return {};
    case StepKind::kPair:
    case StepKind::kUpdate:
    case StepKind::kConstant:
      text = PairHelp(step);
      break;
    case StepKind::kAnswer:
      text = QStringLiteral(
          "答えの手順: 消去が終わり、各式には自分の変数しか残っていません。定数項の列には"
          "上から順に答えが入っていき、答えの入った行はもう式ではありません。");
      break;
  }
  if (step.failure) {
    // At an answer all stages are over, so Count() + 1 lets the search cover every one: with 3
    // variables, stages 1 to 3. Within a stage only the earlier ones count.
    const int stage = step.place.kind == StepKind::kAnswer ? step.Count() + 1 : step.place.i;
    if (const int lost = FirstZeroPivotStage(record, stage)) {
      text += QStringLiteral(
                  "\nこの失敗は段 %1 から来ています: そこでピボットが 0 になり、対象の式が"
                  "ピボットの式の写しになって、式が一つ失われました。")
                  .arg(lost);
    }
  }
  return text;
}

QString SignificandToolTip() {
  return QStringLiteral(
      "64 ビットの仮数: 途中の積や差は 64 ビットの仮数 (約 19 桁) で求め、式に書き戻すときに "
      "double (53 ビット、約 16 桁) に丸めます。表示の「del × 前」は丸める前の値です。");
}

QString UlpToolTip() {
  return QStringLiteral(
      "ulp: 正確な値のところで隣り合う double の間隔。「64 ビットの値 − 正確な値」をこの間隔で"
      "数えたものが ulp の数で、正確な値を正しく丸めた double なら ±0.5 ulp 以内です。");
}
