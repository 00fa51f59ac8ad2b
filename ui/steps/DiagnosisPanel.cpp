/*
 * Lays out the explanation of why the answers lost digits behind one fold button, and lets the
 * user follow an answer's error back to a step. Show stores the diagnosis and fills the table and
 * texts, then ShowAnswer redoes what depends on the chosen answer and picks a stage, and ShowStage
 * hands that stage to the map. GoToChosen turns the selected rounding into a step index and emits
 * it. All four work from diagnosis_, while the choices live in the widgets, so the handlers read
 * them back from there.
 */
#include "steps/DiagnosisPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "solver/step_numbering.h"
#include "steps/AnswerTable.h"
#include "steps/DiagnosisTexts.h"
#include "steps/ErrorMap.h"
#include "steps/StepsKeys.h"
#include "steps/TextLabel.h"

namespace {

// The order must match the cells Show builds from each MethodsRow, since nothing else ties a
// heading to its value.
const QStringList kMethodsColumns = {
    QStringLiteral("変数"), QStringLiteral("この方法"), QStringLiteral("正しい桁"),
    QStringLiteral("教科書の方法 (部分ピボット選択)"), QStringLiteral("正しい桁")};

}  // namespace

DiagnosisPanel::DiagnosisPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DiagnosisPanel"));
  unfold_ = new QPushButton(
      QStringLiteral("なぜ答えが違うのか: 行を入れ替える教科書の方法との比較"), this);
  unfold_->setObjectName(QStringLiteral("DiagnosisUnfold"));
  unfold_->setAccessibleName(QStringLiteral("なぜ答えが違うのかを表示"));
  unfold_->setCheckable(true);
  details_ = new QWidget(this);
  details_->setObjectName(QStringLiteral("DiagnosisDetails"));
  methods_ = AnswerTable("DiagnosisMethods", QStringLiteral("この方法と教科書の方法の答え"),
                         kMethodsColumns, details_);
  figures_ = TextLabel("DiagnosisFigures", details_);
  lost_by_ = TextLabel("DiagnosisLostBy", details_);
  answer_ = new QComboBox(details_);
  answer_->setObjectName(QStringLiteral("DiagnosisAnswer"));
  answer_->setAccessibleName(QStringLiteral("誤差の出どころを見る答え"));
  attribution_ = TextLabel("DiagnosisAttribution", details_);
  roundings_ = new QListWidget(details_);
  roundings_->setObjectName(QStringLiteral("DiagnosisRoundings"));
  roundings_->setAccessibleName(QStringLiteral("この答えに最も効いた丸め"));
  roundings_->setMaximumHeight(110);
  costliest_ = new QPushButton(QStringLiteral("選んだ丸めの手順へ"), details_);
  costliest_->setObjectName(QStringLiteral("DiagnosisCostliest"));
  costliest_->setAccessibleName(QStringLiteral("選んだ丸めの手順へ移る"));
  stage_ = new QSpinBox(details_);
  stage_->setObjectName(QStringLiteral("DiagnosisStage"));
  stage_->setAccessibleName(QStringLiteral("誤差の図の段"));
  stage_->setPrefix(QStringLiteral("段 "));
  map_ = new ErrorMap(details_);

  auto* choice = new QHBoxLayout;
  auto* answer_label = new QLabel(QStringLiteral("答え:"), details_);
  answer_label->setBuddy(answer_);
  choice->addWidget(answer_label);
  choice->addWidget(answer_);
  choice->addWidget(costliest_);
  choice->addStretch(1);
  auto* picture = new QHBoxLayout;
  auto* stage_label = new QLabel(QStringLiteral("誤差が入った場所:"), details_);
  stage_label->setBuddy(stage_);
  picture->addWidget(stage_label);
  picture->addWidget(stage_);
  auto* map_and_key = new QVBoxLayout;
  map_and_key->addWidget(map_);
  auto* key = TextLabel("DiagnosisMapKey", details_);
  key->setText(QStringLiteral(
      "行は式、列は x1 … xN の係数、定数項、del。濃いほど、その値の丸めが答えを大きく動かしました "
      "(答えの 10⁻¹⁷ 倍から 1 倍まで)。"));
  map_and_key->addWidget(key);
  picture->addLayout(map_and_key, 1);
  auto* layout = new QVBoxLayout(details_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(methods_);
  layout->addWidget(figures_);
  layout->addWidget(lost_by_);
  layout->addLayout(choice);
  layout->addWidget(attribution_);
  layout->addWidget(roundings_);
  layout->addLayout(picture);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(unfold_, 0, Qt::AlignLeft);
  outer->addWidget(details_);
  // Folded to agree with the button, which starts unchecked; from here on its toggled signal alone
  // shows and hides the details.
  details_->setVisible(false);

  // The arrow keys step these fields, not the view, as in the view's own fields.
  auto* editing_keys = new KeepsEditingKeys(this);
  // The casts give the braced list one element type; three different pointer types would not
  // deduce.
  for (QWidget* field : {static_cast<QWidget*>(answer_), static_cast<QWidget*>(stage_),
                         static_cast<QWidget*>(roundings_)}) {
    field->installEventFilter(editing_keys);
  }
  CtrlTabLeaves(methods_);
  connect(unfold_, &QPushButton::toggled, details_, &QWidget::setVisible);
  // The slots take no arguments although these signals carry some: Qt drops the extras, and each
  // slot asks the widgets for the current choice.
  connect(answer_, &QComboBox::currentIndexChanged, this, &DiagnosisPanel::ShowAnswer);
  connect(stage_, &QSpinBox::valueChanged, this, &DiagnosisPanel::ShowStage);
  connect(costliest_, &QPushButton::clicked, this, &DiagnosisPanel::GoToChosen);
  connect(roundings_, &QListWidget::itemActivated, this, &DiagnosisPanel::GoToChosen);
  setVisible(false);
}

void DiagnosisPanel::Show(std::shared_ptr<const exact::AnswerDiagnosis> diagnosis,
                          std::optional<double> condition) {
  // Compared before the move below overwrites diagnosis_. The test is on the pointer, so showing
  // the same object again leaves the user's chosen answer, rounding and stage alone.
  const bool same = diagnosis == diagnosis_;
  diagnosis_ = std::move(diagnosis);
  setVisible(diagnosis_ != nullptr);
  // A null diagnosis only hides the panel and leaves the old contents in the fields. The next
  // diagnosis then differs from the stored null and refills them.
  if (!diagnosis_ || same) return;
  std::vector<QStringList> cells;
  for (const MethodsRow& row : MethodsRows(*diagnosis_)) {
    cells.push_back(
        {row.variable, row.method, row.method_digits, row.textbook, row.textbook_digits});
  }
  FillAnswerTable(*methods_, cells);
  figures_->setText(FigureLines(*diagnosis_).join(QLatin1Char('\n')));
  const QString lost_by = LostDigitsText(*diagnosis_, condition);
  lost_by_->setText(lost_by);
  lost_by_->setVisible(!lost_by.isEmpty());
  const int n = diagnosis_->method.n;
  // Only a complete attribution has answers to choose and stages to draw; otherwise the answer box
  // stays empty and the map is hidden.
  const bool attributed = diagnosis_->method.end == exact::AttributionEnd::kComplete;
  {
    // Clearing the box and adding its first item both change the current index, and each change
    // would run ShowAnswer while the box is half filled and the stage range is still the old one.
    const QSignalBlocker blocker(answer_);
    answer_->clear();
    for (int r = 1; r <= n && attributed; ++r) answer_->addItem(QStringLiteral("x%1").arg(r));
    answer_->setEnabled(attributed);
  }
  {
    // A new range can clamp the value and signal it, which would draw a stage before the answer is
    // settled. With n = 3 the range is 1 to 4, where 4 stands for the division of the answers.
    const QSignalBlocker blocker(stage_);
    stage_->setRange(1, n + 1);
    stage_->setEnabled(attributed);
  }
  stage_->setVisible(attributed);
  map_->setVisible(attributed);
  // The blocked signals told nobody about the new contents, so the dependent fields are refreshed
  // once here, after both ranges are set.
  ShowAnswer();
}

void DiagnosisPanel::ShowAnswer() {
  if (!diagnosis_) return;
  // An empty box has index -1, which gives row 0. AttributionText then answers with its text for
  // an unfinished run, and the lookup below yields null.
  const int row = answer_->currentIndex() + 1;
  // The roundings are left out of the text because the list below shows them.
  attribution_->setText(AttributionText(*diagnosis_, row, false));
  const auto& answers = diagnosis_->method.per_answer;
  const exact::AnswerAttribution* answer = row >= 1 && row <= static_cast<int>(answers.size())
                                               ? &answers[static_cast<std::size_t>(row - 1)]
                                               : nullptr;
  // Beyond first order no rounding is the one to blame: nothing to go to.
  const bool blamed =
      answer && answer->true_error && !answer->beyond_first_order && !answer->costliest.empty();
  costliest_->setEnabled(blamed);
  roundings_->clear();
  if (blamed) {
    for (const exact::RoundingCost& cost : answer->costliest) {
      roundings_->addItem(RoundingCostText(cost));
    }
    // Selecting the first entry gives the button a target straight away; without a current row
    // GoToChosen would do nothing.
    roundings_->setCurrentRow(0);
  }
  roundings_->setVisible(blamed);
  // The picture opens at the stage of the rounding that cost the answer most.
  const solver::StepPlace* place = blamed ? &answer->costliest.front().place : nullptr;
  // With n = 3, a coefficient update at stage 2 opens stage 2, an answer's division opens stage 4,
  // and an answer with no rounding to blame opens stage 1.
  const int stage = !place                                     ? 1
                    : place->kind == solver::StepKind::kAnswer ? diagnosis_->method.n + 1
                                                               : place->i;
  // setValue signals only when the value changes. If the stage stays the same, the map must be
  // redrawn directly or it would keep the previous diagnosis; otherwise the signal runs ShowStage,
  // and a direct call would do it twice.
  if (stage_->value() == stage) {
    ShowStage();
  } else {
    stage_->setValue(stage);
  }
}

void DiagnosisPanel::ShowStage() { map_->Show(diagnosis_, stage_->value()); }

void DiagnosisPanel::GoToChosen() {
  if (!diagnosis_) return;
  const int row = answer_->currentIndex() + 1;
  const auto& answers = diagnosis_->method.per_answer;
  if (row < 1 || row > static_cast<int>(answers.size())) return;
  const auto& costliest = answers[static_cast<std::size_t>(row - 1)].costliest;
  // List rows index costliest directly, because ShowAnswer adds one item per rounding in the same
  // order. The row is -1 when the list is empty, which the check below turns away.
  const int chosen = roundings_->currentRow();
  if (chosen < 0 || chosen >= static_cast<int>(costliest.size())) return;
  emit stepRequested(solver::StepNumbering(diagnosis_->method.n)
                         .IndexOf(costliest[static_cast<std::size_t>(chosen)].place));
}
