#include "steps/StepHelp.h"

#include <QStringList>
#include <algorithm>
#include <vector>

#include "solver/equations.h"

namespace {

using solver::StepKind;

QString Equations(const std::vector<int>& rows) {
  QStringList names;
  for (const int r : rows) names << QStringLiteral("式%1").arg(r);
  return names.join(QStringLiteral("、"));
}

// "式2、式3 が" for a few equations; `counted` with their count for more,
// where a long list says no more than the number; then the particle, with a
// space after a number as everywhere in the view's texts.
QString NamedOrCounted(const std::vector<int>& rows, const QString& counted,
                       const QString& particle) {
  constexpr std::size_t kNamed = 5;
  const QString words =
      rows.size() <= kNamed ? Equations(rows) : counted.arg(static_cast<qsizetype>(rows.size()));
  return words + (words.back().isDigit() ? QStringLiteral(" ") : QString()) + particle;
}

// The stages before `before` whose pivot was 0 with other equations to
// reduce: there every member became a copy of the pivot equation. With one
// equation there is nothing to copy.
std::vector<int> ZeroPivotStages(const CalculationRecord& record, int before) {
  const solver::StageCheckpoints& checkpoints = record.Checkpoints();
  std::vector<int> stages;
  if (checkpoints.Count() < 2) return stages;
  const int last = std::min(before - 1, std::min(checkpoints.StagesBegun(), checkpoints.Count()));
  solver::EquationStore store;
  for (int i = 1; i <= last; ++i) {
    checkpoints.Restore(i, store);
    if (store.keisuu[i][i] == 0) stages.push_back(i);
  }
  return stages;
}

// The equations whose coefficients are all 0 as the step leaves them.
std::vector<int> ZeroRows(const ShownStep& step) {
  std::vector<int> rows;
  for (int r = 1; r <= step.Count(); ++r) {
    bool zero = true;
    for (int c = 1; c <= step.Count() && zero; ++c) zero = step.store.keisuu[c][r] == 0;
    if (zero) rows.push_back(r);
  }
  return rows;
}

// Where the failure came from: each stage whose zero pivot made copies, and
// the equations that are left with no coefficient at all.
QString OriginText(const CalculationRecord& record, const ShownStep& step) {
  const int n = step.Count();
  const int stage = step.place.kind == StepKind::kAnswer ? n + 1 : step.place.i;
  const std::vector<int> stages = ZeroPivotStages(record, stage);
  if (stages.empty()) return {};
  // The first zero pivot in words; the later ones, which copy what is
  // left, by their stages.
  const int first = stages.front();
  std::vector<int> members;
  for (int m = 1; m <= n; ++m) {
    if (m != first) members.push_back(m);
  }
  QString text = QStringLiteral(
                     "この失敗のもと: 段 %1 でピボットが 0 になり、%2式%1 の写しに"
                     "なりました。写しになった式はもとの情報を失います。")
                     .arg(first)
                     .arg(NamedOrCounted(members, QStringLiteral("ほかの %1 個の式すべて"),
                                         QStringLiteral("が")));
  if (stages.size() > 1) {
    QStringList later;
    for (std::size_t k = 1; k < stages.size(); ++k) later << QString::number(stages[k]);
    text += QStringLiteral(
                "その後も段 %1 でピボットが 0 になり、そのたびにほかの式が写しに"
                "なりました。")
                .arg(later.join(QStringLiteral("、")));
  }
  const std::vector<int> zero = ZeroRows(step);
  if (!zero.empty()) {
    text +=
        QStringLiteral("この手順の行列では%1係数がすべて 0 で、0 でない係数をもつ式は %2 個です。")
            .arg(NamedOrCounted(zero, QStringLiteral(" %1 個の式"), QStringLiteral("の")))
            .arg(n - static_cast<int>(zero.size()));
  }
  return text;
}

// At the answers: what the elimination left in each equation.
QString AnswerHelp(const ShownStep& step) {
  const std::vector<int> zero = ZeroRows(step);
  std::vector<int> without_own;
  for (int r = 1; r <= step.Count(); ++r) {
    if (step.store.keisuu[r][r] == 0 && !std::ranges::binary_search(zero, r)) {
      without_own.push_back(r);
    }
  }
  if (zero.empty() && without_own.empty()) {
    return QStringLiteral(
        "答えの手順: 消去が終わり、各式には自分の変数しか残っていません。定数項の列には"
        "上から順に答えが入っていき、答えの入った行はもう式ではありません。");
  }
  QString text = QStringLiteral("答えの手順: 消去は終わりましたが、");
  if (!zero.empty()) {
    text += QStringLiteral("%1係数がすべて 0 で、自分の変数が残っていません")
                .arg(NamedOrCounted(zero, QStringLiteral("%1 個の式"), QStringLiteral("は")));
  }
  if (!without_own.empty()) {
    if (!zero.empty()) text += u'。';
    text +=
        QStringLiteral("%1自分の変数の係数が 0 です")
            .arg(NamedOrCounted(without_own, QStringLiteral("%1 個の式"), QStringLiteral("では")));
  }
  return text + QStringLiteral("。その式からは答えを割り出せません。");
}

QString PairHelp(const ShownStep& step) {
  const int i = step.place.i;
  const int m = step.place.member;
  if (step.pair.pivot == 0) {
    return QStringLiteral(
               "ピボットが 0 なので del = 0 となり、式%1 は式%2 の写しになります (式%1 ← 式%2)。"
               "式%1 のもとの情報はここで失われ (二つの式が同じになり)、もう一通りには解けません: "
               "この先で"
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
      text = AnswerHelp(step);
      break;
  }
  if (step.failure) {
    const QString origin = OriginText(record, step);
    if (!origin.isEmpty()) text += u'\n' + origin;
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
