/*
 * Shows how one calculation's 64-bit values compare with the exact ones, and owns the run that
 * works the exact ones out. Start keeps the record and Fill hands its stored system to
 * ExactCalculation, whose signals come back through Published and Finished; both redraw the
 * current step with Show and then emit changed. While waiting_ is set Fill starts nothing, and
 * showEvent clears it. Exact values are read through record_, and step_ is a bare pointer, so a
 * step given to Show has to stay alive until another Show or Start replaces it.
 */
#include "steps/ExactPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

#include "steps/ExactTexts.h"
#include "steps/StepHelp.h"
#include "steps/TextLabel.h"

namespace {

// The order has to match the cells array in Show, which fills the columns by position; the table
// also takes its column count from this list.
const QStringList kAnswerColumns = {QStringLiteral("変数"),
                                    QStringLiteral("64 ビットの答え"),
                                    QStringLiteral("正確な解"),
                                    QStringLiteral("相対誤差"),
                                    QStringLiteral("64 ビット − 正確 (ulp)"),
                                    QStringLiteral("正確な解 (分数)"),
                                    QStringLiteral("正しい桁")};

}  // namespace

ExactPanel::ExactPanel(QWidget* parent)
    : QWidget(parent), calculation_(new ExactCalculation(this)) {
  setObjectName(QStringLiteral("ExactPanel"));
  status_ = TextLabel("ExactStatus", this);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ExactProgress"));
  progress_->setAccessibleName(QStringLiteral("正確な値の計算の進み具合"));
  progress_->setRange(0, 100);
  cancel_ = new QPushButton(QStringLiteral("中止"), this);
  cancel_->setObjectName(QStringLiteral("ExactCancel"));
  cancel_->setAccessibleName(QStringLiteral("正確な値の計算を中止"));
  restart_ = new QPushButton(QStringLiteral("正確な値を計算"), this);
  restart_->setObjectName(QStringLiteral("ExactRestart"));
  restart_->setAccessibleName(QStringLiteral("正確な値を計算し直す"));
  in_matrix_ = new QCheckBox(QStringLiteral("行列に正確な値も表示"), this);
  in_matrix_->setObjectName(QStringLiteral("ExactInMatrix"));
  in_matrix_->setAccessibleName(QStringLiteral("行列に正確な値も表示"));
  fractions_ = new QCheckBox(QStringLiteral("分数で表示 (短いとき)"), this);
  fractions_->setObjectName(QStringLiteral("ExactFractions"));
  fractions_->setAccessibleName(QStringLiteral("正確な値を分数で表示"));
  change_ = TextLabel("ExactChange", this);
  verdict_ = TextLabel("ExactVerdict", this);
  answers_ = new QTableWidget(0, static_cast<int>(kAnswerColumns.size()), this);
  answers_->setObjectName(QStringLiteral("ExactAnswers"));
  answers_->setAccessibleName(QStringLiteral("64 ビットの答えと正確な解"));
  answers_->setHorizontalHeaderLabels(kAnswerColumns);
  answers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the table for the next control, as in the matrix.
  answers_->setTabKeyNavigation(false);
  answers_->verticalHeader()->setVisible(false);
  answers_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  answers_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  answers_->setMaximumHeight(160);
  change_->setToolTip(UlpToolTip());
  answers_->setToolTip(UlpToolTip());

  auto* controls = new QHBoxLayout;
  controls->addWidget(status_, 1);
  controls->addWidget(progress_);
  controls->addWidget(cancel_);
  controls->addWidget(restart_);
  controls->addWidget(in_matrix_);
  controls->addWidget(fractions_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(controls);
  layout->addWidget(change_);
  layout->addWidget(verdict_);
  layout->addWidget(answers_);

  connect(calculation_, &ExactCalculation::progressed, progress_, &QProgressBar::setValue);
  connect(calculation_, &ExactCalculation::progressed, this, &ExactPanel::Published);
  connect(calculation_, &ExactCalculation::finished, this, &ExactPanel::Finished);
  connect(cancel_, &QPushButton::clicked, calculation_, &ExactCalculation::Cancel);
  connect(restart_, &QPushButton::clicked, this, &ExactPanel::Fill);
  // This switch alters nothing inside the panel, so it goes straight out as changed.
  connect(in_matrix_, &QCheckBox::toggled, this, &ExactPanel::changed);
  connect(fractions_, &QCheckBox::toggled, this, [this] {
    // The change text depends on this switch and is rebuilt before changed goes out, so that a
    // listener calling ChangeText gets the new form.
    if (step_) Show(*step_);
    emit changed();
  });
  // With no record yet, this hides the restart button and says that no system has been read.
  UpdateStatus();
}

void ExactPanel::Start(SharedRecord record) {
  record_ = std::move(record);
  // The old step belongs to the former calculation; left in place, Published or Finished would
  // show it against the new record.
  step_ = nullptr;
  // Nothing of the previous calculation stays in view.
  ShowNothing();
  // Nothing is worked out that nobody sees: a closed view's calculation is
  // taken up when the view shows again.
  waiting_ = !isVisible();
  // Called even while hidden: with waiting_ set, Fill takes its other branch and cancels what the
  // former record started.
  Fill();
}

// A second call while already waiting changes nothing. step_ is kept, so that Finished can show
// the same step again after showEvent has restarted the calculation.
void ExactPanel::Release() {
  if (waiting_ || !record_) return;
  waiting_ = true;
  // Empties the slot, or stops the fill under way and empties it.
  calculation_->Cancel();
  ShowNothing();
  UpdateStatus();
}

void ExactPanel::Fill() {
  if (!waiting_ && record_ && record_->HasStoredSystem()) {
    solver::EquationStore stored;
    record_->StoredSystem(stored);
    // Reset before the start, so that the bar does not open at the value the previous run left.
    progress_->setValue(0);
    calculation_->Start(record_->ExactToFill(), stored, record_->LastStage());
  } else {
    // Empties the slot filled before: nothing of it is shown again.
    calculation_->Cancel();
  }
  UpdateStatus();
}

void ExactPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event also comes when a minimised window is restored; unless a calculation is pending,
  // what is already there is kept.
  if (!waiting_) return;
  // Has to be cleared first, since Fill refuses to start while it is set.
  waiting_ = false;
  Fill();
}

std::shared_ptr<const exact::ExactResults> ExactPanel::Results() const {
  return record_ ? record_->Exact().Finished() : nullptr;
}

// Elimination steps need only their own stage, so a step of stage 3 is ready from StagesReady() 3
// on, while the run goes on. An answer needs the finished results, and a reading step is never
// ready.
bool ExactPanel::StepReady(const ShownStep& step) const {
  if (!record_ || step.Count() == 0) return false;
  switch (step.place.kind) {
    case solver::StepKind::kPair:
    case solver::StepKind::kUpdate:
    case solver::StepKind::kConstant:
      return record_->Exact().StagesReady() >= step.place.i;
    case solver::StepKind::kAnswer:
      return Results() != nullptr;
    case solver::StepKind::kReading:
      break;
  }
  return false;
}

void ExactPanel::Published() {
  // shown_ready_ limits this to one redraw, at the first progress signal that finds the step
  // ready; later stages do not repeat it.
  if (step_ && !shown_ready_ && StepReady(*step_)) {
    Show(*step_);
    emit changed();
  }
}

QString ExactPanel::ChangeText() const {
  // isVisibleTo asks for the label's own visibility within the panel, so the text is returned even
  // while the panel itself is hidden.
  return change_->isVisibleTo(this) ? change_->text() : QString();
}

QString ExactPanel::VerdictText() const {
  return verdict_->isVisibleTo(this) ? verdict_->text() : QString();
}

void ExactPanel::ShowNothing() {
  change_->clear();
  change_->setVisible(false);
  verdict_->clear();
  verdict_->setVisible(false);
  answers_->setRowCount(0);
  answers_->setVisible(false);
}

bool ExactPanel::InMatrix() const { return in_matrix_->isChecked(); }
bool ExactPanel::Fractions() const { return fractions_->isChecked(); }

// Also serves a run that ended without finished results: Results() is then null, so changed goes
// out but resultsArrived does not.
void ExactPanel::Finished() {
  UpdateStatus();
  if (step_) Show(*step_);
  emit changed();
  if (Results()) emit resultsArrived();
}

void ExactPanel::UpdateStatus() {
  const bool running = calculation_->Running();
  progress_->setVisible(running);
  cancel_->setVisible(running);
  const auto results = Results();
  const bool readable = record_ && record_->HasStoredSystem();
  // Offered only where a run could start and there is nothing finished to show, such as after a
  // cancel.
  restart_->setVisible(!running && readable && !results);
  if (!readable) {
    status_->setText(QStringLiteral("正確な値: 読み取った連立方程式がありません"));
  } else if (running) {
    status_->setText(QStringLiteral("正確な値を計算しています…"));
  } else if (!results) {
    status_->setText(QStringLiteral("正確な値の計算を中止しました"));
  } else if (results->failure.kind == exact::FailureKind::kOutOfMemory) {
    status_->setText(
        QStringLiteral("正確な値: メモリが足りなくなったため、途中から先は正確には"
                       "分かりません"));
  } else if (results->failure.kind == exact::FailureKind::kOther) {
    status_->setText(QStringLiteral("正確な値: 計算が途中で失敗したため (%1)、途中から先は正確には"
                                    "分かりません")
                         .arg(QString::fromStdString(results->failure.what)));
  } else if (results->steps.Stop().end == exact::ReplayEnd::kTooLarge ||
             results->solution.end == exact::SolutionEnd::kTooLarge) {
    // The replay's own stop is named first: stopped at stage 12, the text gives that stage. If
    // only the solution grew too large, it names the exact solution instead.
    status_->setText(
        QStringLiteral("正確な値: 数が大きくなりすぎたため (1 GB を超える)、%1 から先は正確には"
                       "追えません")
            .arg(results->steps.Stop().end == exact::ReplayEnd::kTooLarge
                     ? QStringLiteral("段 %1").arg(results->steps.Stop().stage)
                     : QStringLiteral("正確な解")));
  } else {
    status_->setText(ExactReachText(results->steps.Stop()));
  }
}

void ExactPanel::Show(const ShownStep& step) {
  step_ = &step;
  shown_ready_ = StepReady(step);
  // The step's stage as far as the exact side has gone; what the stored
  // system is only once all is in.
  const auto latest = shown_ready_ ? record_->Exact().Latest() : nullptr;
  // Latest and Finished lock the slot separately, yet agree, because accepted results change only
  // on the window's thread.
  const auto results = Results();
  const bool has_step = latest || (results && step.Count() > 0);
  // A step the replay never reached has no latest but may have results; ExactChangeText then
  // explains where the replay stopped.
  change_->setText(has_step ? ExactChangeText(step, latest ? *latest : *results, Fractions())
                            : QString());
  change_->setVisible(has_step);
  // What the system is and which lost the digits is known at every step
  // once all is in.
  const bool verdict = results && step.Count() > 0;
  QString said = verdict ? ExactVerdictText(step, *record_, *results) : QString();
  // An answer step's verdict already carries its own account of the digits, so the call is added
  // to the other steps only.
  if (verdict && !step.failure && step.place.kind != solver::StepKind::kAnswer) {
    // Worked out once for the calculation's results, not at every step.
    if (call_of_.lock() != results) {
      call_of_ = results;
      call_ = AnswersCallText(*record_, *results);
    }
    // An empty call is remembered too, so a calculation with nothing to say is not worked out
    // again at each step.
    if (!call_.isEmpty()) said += u'\n' + call_;
  }
  verdict_->setText(said);
  verdict_->setVisible(verdict);
  const std::vector<AnswerRow> rows =
      results && step.Count() > 0 ? AnswerRows(step, *results) : std::vector<AnswerRow>{};
  answers_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const AnswerRow& row = rows[static_cast<std::size_t>(r)];
    const QString cells[] = {row.variable, row.held,     row.exact, row.relative_error,
                             row.ulps,     row.fraction, row.digits};
    for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
      // The table owns its items and deletes the one it replaces.
      answers_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
  }
  answers_->setVisible(!rows.empty());
}
