#include "steps/StepsView.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#ifdef TAVORETH_PRINTING
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#endif

#include "files/CheckedFile.h"
#include "files/FileDialogs.h"
#include "solver/step_numbering.h"
#include "steps/ExactPanel.h"
#include "steps/ExactTexts.h"
#include "steps/Legend.h"
#include "steps/StageField.h"
#include "steps/StepHelp.h"
#include "steps/StepMatrixModel.h"
#include "steps/StepTexts.h"
#include "steps/StepsAccessibility.h"
#include "steps/StepsCompare.h"
#include "steps/StepsHtml.h"
#include "steps/StepsKeys.h"
#include "steps/StepsLatex.h"
#include "steps/StepsPrint.h"
#include "steps/StepsSettings.h"
#include "steps/StepsTsv.h"
#include "steps/StepsWindowPlace.h"
#include "steps/TextLabel.h"
#include "steps/WindowPlacement.h"

namespace {

using Progress = std::function<bool(std::int64_t, std::int64_t)>;

// Runs `work` (a handout being written) under a progress dialog whose 中止
// cancels it; returns what `work` returns.
bool WithProgress(QWidget* parent, const char* name, const QString& label,
                  const std::function<bool(const Progress&)>& work) {
  QProgressDialog progress(label, QStringLiteral("中止"), 0, 1000, parent);
  progress.setObjectName(QLatin1String(name));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  return work([&progress](std::int64_t done, std::int64_t total) {
    progress.setValue(static_cast<int>(total > 0 ? done * 1000 / total : 1000));
    QApplication::processEvents();
    return !progress.wasCanceled();
  });
}

// Puts a handout written whole in place; one that was cancelled leaves the
// file that was there, and one that failed says why in a box.
bool PutInPlace(CheckedFileDevice& file, bool whole, QWidget* parent) {
  if (!whole && !file.Failure()) {
    file.Abandon();
    return false;
  }
  if (const auto failure = file.Commit()) {
    QMessageBox::warning(parent, parent->windowTitle(), SaveFailureText(*failure));
    return false;
  }
  return true;
}

}  // namespace

StepsView::StepsView(QWidget* parent)
    : QWidget(parent, Qt::Window), model_(new StepMatrixModel(this)) {
  InstallStepsAccessibility();
  setObjectName(QStringLiteral("StepsView"));
  // Closing the form ends the program, whether or not this window is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QStringLiteral("計算の手順"));
  setAccessibleName(QStringLiteral("計算の手順"));
  resize(720, 560);

  title_ = TextLabel("StepTitle", this);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  operation_ = TextLabel("Operation", this);
  change_ = TextLabel("Change", this);
  lines_ = TextLabel("LogLines", this);
  failure_ = TextLabel("FailureExplanation", this);
  failure_->setStyleSheet(QStringLiteral("color: #900;"));
  help_ = TextLabel("StepHelp", this);
  stale_ = TextLabel("StaleNote", this);
  stale_->setStyleSheet(QStringLiteral("background: #fff2cc; color: #553; padding: 2px;"));
  stale_->setText(QStringLiteral(
      "この手順は前に計算した連立方程式のものです。本体に開いた連立方程式の手順は、計算 を押すと"
      "ここに表示されます。"));
  stale_->setVisible(false);
  change_->setToolTip(SignificandToolTip());
  // Spoken by a screen reader whenever the step changes.
  announcement_ = new Announcer(this);
  exact_ = new ExactPanel(this);
  connect(exact_, &ExactPanel::changed, this, [this] {
    column_widths_.clear();
    Refresh();
  });
  // What the exact side says of the step shown is heard as it arrives.
  connect(exact_, &ExactPanel::resultsArrived, this, [this] {
    if (StepCount() > 0 && shown_.index >= 0) AnnounceStep();
  });

  matrix_ = new QTableView(this);
  matrix_->setObjectName(QStringLiteral("Matrix"));
  matrix_->setAccessibleName(QStringLiteral("拡大係数行列"));
  matrix_->setModel(model_);
  matrix_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  matrix_->setSelectionMode(QAbstractItemView::NoSelection);
  // Tab leaves the table for the controls below it, as in a form.
  matrix_->setTabKeyNavigation(false);
  CtrlTabLeaves(matrix_);
  // However much the texts above it take, a few equations stay in view.
  matrix_->setMinimumHeight(matrix_->horizontalHeader()->sizeHint().height() +
                            4 * matrix_->verticalHeader()->defaultSectionSize() +
                            2 * matrix_->frameWidth());

  const auto button = [this](const char* name, const QString& text, const QString& accessible,
                             auto slot) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(accessible);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  auto* navigation = new QHBoxLayout;
  navigation->addWidget(button("FirstStep", QStringLiteral("最初"), QStringLiteral("最初の手順"),
                               [this] { ShowStep(0); }));
  navigation->addWidget(button("PreviousStage", QStringLiteral("前の段"), QStringLiteral("前の段"),
                               [this] { MoveToStage(-1); }));
  navigation->addWidget(button("PreviousMember", QStringLiteral("前の式"), QStringLiteral("前の式"),
                               [this] { MoveToPair(-1); }));
  navigation->addWidget(button("PreviousStep", QStringLiteral("前"), QStringLiteral("前の手順"),
                               [this] { ShowStep(shown_.index - 1); }));
  navigation->addWidget(button("NextStep", QStringLiteral("次"), QStringLiteral("次の手順"),
                               [this] { ShowStep(shown_.index + 1); }));
  navigation->addWidget(button("NextMember", QStringLiteral("次の式"), QStringLiteral("次の式"),
                               [this] { MoveToPair(1); }));
  navigation->addWidget(button("NextStage", QStringLiteral("次の段"), QStringLiteral("次の段"),
                               [this] { MoveToStage(1); }));
  navigation->addWidget(button("LastStep", QStringLiteral("最後"), QStringLiteral("最後の手順"),
                               [this] { ShowStep(StepCount() - 1); }));

  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("StepSlider"));
  slider_->setAccessibleName(QStringLiteral("手順の位置"));
  // Counted from 1, as the title counts the steps.
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (value - 1 != shown_.index) ShowStep(value - 1);
  });

  auto* goTo = new QHBoxLayout;
  auto* stageLabel = new QLabel(QStringLiteral("段(&D):"), this);
  stageLabel->setObjectName(QStringLiteral("StageLabel"));
  stage_field_ = new StageField(this);
  stage_field_->setObjectName(QStringLiteral("StageField"));
  stage_field_->setAccessibleName(QStringLiteral("移動先の段"));
  stageLabel->setBuddy(stage_field_);
  auto* memberLabel = new QLabel(QStringLiteral("式(&E):"), this);
  memberLabel->setObjectName(QStringLiteral("MemberLabel"));
  member_field_ = new QSpinBox(this);
  member_field_->setObjectName(QStringLiteral("MemberField"));
  member_field_->setAccessibleName(QStringLiteral("移動先の式"));
  memberLabel->setBuddy(member_field_);
  goTo->addWidget(stageLabel);
  goTo->addWidget(stage_field_);
  goTo->addWidget(memberLabel);
  goTo->addWidget(member_field_);
  goTo->addWidget(button("GoTo", QStringLiteral("移動"), QStringLiteral("段と式へ移動"),
                         [this] { GoToField(); }));
  goTo->addStretch();
  auto* formatLabel = new QLabel(QStringLiteral("数(&N):"), this);
  formatLabel->setObjectName(QStringLiteral("FormatLabel"));
  format_ = new NamedList(this);
  format_->setObjectName(QStringLiteral("NumberFormat"));
  format_->setAccessibleName(QStringLiteral("数の表し方"));
  format_->addItem(QStringLiteral("ログと同じ (15 桁)"));
  format_->addItem(QStringLiteral("17 桁"));
  format_->addItem(QStringLiteral("16 進 (ビット)"));
  format_->addItem(QStringLiteral("有効数字 6 桁"));
  format_->addItem(QStringLiteral("有効数字 5 桁"));
  format_->addItem(QStringLiteral("有効数字 4 桁"));
  formatLabel->setBuddy(format_);
  // Chosen with the mouse, the list leaves the focus where it was, so that
  // the keys go on moving the steps; Tab and the mnemonic still reach it.
  format_->setFocusPolicy(Qt::TabFocus);
  connect(format_, &QComboBox::currentIndexChanged, this, [this] {
    column_widths_.clear();
    Refresh();
  });
  goTo->addWidget(formatLabel);
  goTo->addWidget(format_);
  CtrlTabLeaves(exact_->findChild<QWidget*>(QStringLiteral("ExactAnswers")));
  KeepChoices(*format_, *exact_->findChild<QCheckBox*>(QStringLiteral("ExactInMatrix")),
              *exact_->findChild<QCheckBox*>(QStringLiteral("ExactFractions")));
  auto* editingKeys = new KeepsEditingKeys(this);
  for (QWidget* field : {static_cast<QWidget*>(stage_field_), static_cast<QWidget*>(member_field_),
                         static_cast<QWidget*>(format_)}) {
    field->installEventFilter(editingKeys);
  }
  GoOnEnter(stage_field_, [this] { GoToField(); });
  GoOnEnter(member_field_, [this] { GoToField(); });

  auto* output = new QHBoxLayout;
  auto* scopeLabel = new QLabel(QStringLiteral("範囲(&R):"), this);
  scopeLabel->setObjectName(QStringLiteral("HandoutScopeLabel"));
  scope_ = new QComboBox(this);
  scope_->setObjectName(QStringLiteral("HandoutScope"));
  scope_->setAccessibleName(QStringLiteral("保存と印刷の範囲"));
  // In the order of HandoutScope.
  scope_->addItem(QStringLiteral("この手順"));
  scope_->addItem(QStringLiteral("この段"));
  scope_->addItem(QStringLiteral("すべての手順"));
  scope_->setCurrentIndex(static_cast<int>(HandoutScope::kAll));
  scopeLabel->setBuddy(scope_);
  scope_->installEventFilter(new KeepsEditingKeys(this));
  output->addWidget(button("CopyTsv", QStringLiteral("表をコピー"),
                           QStringLiteral("行列をタブ区切りでコピー"), [this] { CopyTsv(); }));
  output->addWidget(button("CopyLatex", QStringLiteral("LaTeX をコピー"),
                           QStringLiteral("行列を LaTeX でコピー"), [this] { CopyLatex(); }));
  output->addWidget(button("CompareSteps", QStringLiteral("比べる…"),
                           QStringLiteral("二つの手順の行列を比べる"), [this] { Compare(); }));
  output->addWidget(scopeLabel);
  output->addWidget(scope_);
  output->addWidget(button("SaveHtml", QStringLiteral("HTML に保存…"),
                           QStringLiteral("範囲の手順を HTML に保存"), [this] { SaveHtml(); }));
#ifdef TAVORETH_PRINTING
  output->addWidget(button("Print", QStringLiteral("印刷…"),
                           QStringLiteral("範囲の手順を印刷 (PDF にも)"), [this] { Print(); }));
#endif
  handout_status_ = TextLabel("HandoutStatus", this);
  show_trace_ = button("ShowTrace", QStringLiteral("ログで表示"),
                       QStringLiteral("この手順のログの行を表示"), [this] { ShowTrace(); });
  show_trace_->setToolTip(QStringLiteral("この手順が書いたログの行を選んで表示します (%1)")
                              .arg(QKeySequence(Qt::CTRL | Qt::Key_L)
                                       .toString(QKeySequence::NativeText)));
  output->addWidget(show_trace_);
  output->addStretch();
  output->addWidget((new StepsWindowPlace(*this))->StaysAboveBox());
  // Until a calculation with steps comes, there is nothing to copy, compare,
  // save or print.
  EnableHandouts(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stale_);
  layout->addWidget(title_);
  layout->addWidget(operation_);
  layout->addWidget(change_);
  layout->addWidget(lines_);
  layout->addWidget(failure_);
  layout->addWidget(help_);
  layout->addWidget(exact_);
  layout->addWidget(new Legend(this));
  layout->addWidget(matrix_, 1);
  layout->addLayout(navigation);
  layout->addWidget(slider_);
  layout->addLayout(goTo);
  layout->addLayout(output);
  // Below the buttons: among them the note would wrap word by word and
  // widen the window.
  layout->addWidget(handout_status_);

  const auto key = [this](QKeySequence sequence, auto slot) {
    auto* shortcut = new QShortcut(sequence, this);
    connect(shortcut, &QShortcut::activated, this, slot);
  };
  key(Qt::Key_Right, [this] { ShowStep(shown_.index + 1); });
  key(Qt::Key_Left, [this] { ShowStep(shown_.index - 1); });
  key(Qt::Key_Down, [this] { MoveToPair(1); });
  key(Qt::Key_PageDown, [this] { MoveToPair(1); });
  key(Qt::Key_Up, [this] { MoveToPair(-1); });
  key(Qt::Key_PageUp, [this] { MoveToPair(-1); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { MoveToStage(1); });
  key(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { MoveToStage(-1); });
  key(Qt::Key_Home, [this] { ShowStep(0); });
  key(Qt::Key_End, [this] { ShowStep(StepCount() - 1); });
  key(Qt::Key_Escape, [this] { close(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { ShowTrace(); });
}

std::optional<LineOrigin> StepsView::TraceLine() const {
  if (!record_ || shown_.index < 0 || StepCount() == 0) return std::nullopt;
  const solver::TraceLines lines = solver::StepNumbering(shown_.Count())
                                       .LinesOf(shown_.place, shown_.failure != nullptr);
  if (lines.count == 0 || lines.first > record_->LoggedLines()) return std::nullopt;
  return LineOrigin{record_->Calculation(), lines.first};
}

void StepsView::ShowTrace() {
  const std::optional<LineOrigin> line = TraceLine();
  if (line && holds_ && holds_(*line)) emit TraceRequested(*line);
  // The log may have lost the line to an edit since the step was shown.
  show_trace_->setEnabled(line && holds_ && holds_(*line));
}

// The program ends with the view open: it reopens there the next time.
StepsView::~StepsView() {
  if (isVisible()) KeepPlace();
}

void StepsView::KeepPlace() const {
  if (record_ && shown_.index >= 0 && StepCount() > 0) KeepClosedPlace(*record_, shown_.place);
}

std::int64_t StepsView::StepCount() const { return record_ ? record_->StepCount() : 0; }

HandoutScope StepsView::Scope() const { return static_cast<HandoutScope>(scope_->currentIndex()); }

NumberFormat StepsView::Format() const {
  return static_cast<NumberFormat>(format_->currentIndex());
}

namespace {

// Step `place` of a calculation that did not fail, where it has one.
std::optional<std::int64_t> IndexOfPlace(const CalculationRecord& record,
                                         const solver::StepPlace& place) {
  const int n = record.Checkpoints().Count();
  const bool pair = place.kind == solver::StepKind::kPair ||
                    place.kind == solver::StepKind::kUpdate ||
                    place.kind == solver::StepKind::kConstant;
  const bool fits =
      pair ? place.i >= 1 && place.i <= n && place.member >= 1 && place.member <= n &&
                 place.member != place.i && place.k <= n
           : place.kind == solver::StepKind::kAnswer && place.row >= 1 && place.row <= n;
  if (!fits || record.Checkpoints().Failure()) return std::nullopt;
  const std::int64_t index = solver::StepNumbering(n).IndexOf(place);
  if (index >= record.StepCount()) return std::nullopt;
  return index;
}

}  // namespace

void StepsView::Open(SharedRecord record, std::optional<std::int64_t> step) {
  if (!step && record && !record_) {
    if (const auto closed = ClosedPlace(*record)) step = IndexOfPlace(*record, *closed);
  }
  if (step) {
    ShowRecord(std::move(record), *step);
  } else if (record != record_ || shown_.index < 0) {
    Follow(std::move(record));
  }
}

// The same stage and member (and the same kind of step in it) in the new
// calculation, where it has them; otherwise, and where the new one failed,
// its default step.
void StepsView::Follow(SharedRecord record) {
  std::int64_t index = record ? record->DefaultStep() : 0;
  if (record && record_ && shown_.index >= 0 && StepCount() > 0) {
    index = IndexOfPlace(*record, shown_.place).value_or(index);
  }
  ShowRecord(std::move(record), index);
}

void StepsView::closeEvent(QCloseEvent* event) {
  KeepPlace();
  QWidget::closeEvent(event);
  // A closed view holds no exact results: at N = 99 they are a few hundred
  // megabytes, and reopening works them out again.
  if (event->isAccepted()) exact_->Release();
}

void StepsView::MarkStale() {
  if (!record_ || stale_->isVisibleTo(this)) return;
  stale_->setVisible(true);
  Announce(stale_->text());
}

bool StepsView::Stale() const { return stale_->isVisibleTo(this); }

void StepsView::ShowRecord(SharedRecord record, std::int64_t index) {
  if (record != record_) {
    // A new calculation: of the system the form holds now.
    stale_->setVisible(false);
    exact_->Start(record);
    // What was saved belongs to the calculation before.
    handout_status_->clear();
  }
  record_ = std::move(record);
  model_->SetExact(record_, exact_->InMatrix(), exact_->Fractions());
  const int n = record_ ? record_->Checkpoints().Count() : 0;
  const std::int64_t count = StepCount();
  slider_->blockSignals(true);
  slider_->setRange(1, static_cast<int>(std::max<std::int64_t>(count, 1)));
  slider_->setPageStep(n + 2);
  slider_->blockSignals(false);
  stage_field_->SetCount(n);
  member_field_->setRange(1, std::max(n, 1));
  EnableHandouts(count > 0);
  // Every step of a larger system would be hundreds of MB, or pages.
  QStandardItem* all =
      static_cast<QStandardItemModel*>(scope_->model())->item(static_cast<int>(HandoutScope::kAll));
  const bool large = n > kHtmlLargestCount;
  all->setEnabled(!large);
  all->setToolTip(large ? QStringLiteral("すべての手順を保存・印刷できるのは %1 元までです")
                              .arg(kHtmlLargestCount)
                        : QString());
  if (large && Scope() == HandoutScope::kAll) {
    scope_->setCurrentIndex(static_cast<int>(HandoutScope::kStage));
  }
  shown_.index = -1;
  column_widths_.clear();
  ShowStep(index);
  // The view takes the size its first calculation with steps needs: before
  // it is first shown, or, opened on nothing, grown to it on the screen.
  if (!sized_ && count > 0) {
    sized_ = true;
    if (!isVisible()) {
      resize(DefaultSize());
    } else if (const QScreen* screen = this->screen()) {
      const QMargins frame(geometry().left() - frameGeometry().left(),
                           geometry().top() - frameGeometry().top(),
                           frameGeometry().right() - geometry().right(),
                           frameGeometry().bottom() - geometry().bottom());
      const QRect grown(frameGeometry().topLeft(),
                        size().expandedTo(DefaultSize()).grownBy(frame));
      setGeometry(KeepWithin(grown, screen->availableGeometry()).marginsRemoved(frame));
    }
  }
}

void StepsView::EnableHandouts(bool enabled) {
  for (const char* name : {"CopyTsv", "CopyLatex", "CompareSteps", "SaveHtml", "Print"}) {
    if (auto* button = findChild<QPushButton*>(QLatin1String(name))) button->setEnabled(enabled);
  }
}

void StepsView::ShowStep(std::int64_t index) {
  const std::int64_t count = StepCount();
  if (count == 0) {
    model_->Show(nullptr, Format());
    title_->setText(record_ ? QStringLiteral("この計算には手順がありません")
                            : QStringLiteral("まだ計算がありません"));
    operation_->clear();
    change_->clear();
    lines_->clear();
    show_trace_->setEnabled(false);
    failure_->clear();
    failure_->setVisible(false);
    change_->setVisible(false);
    help_->clear();
    help_->setVisible(false);
    Announce(title_->text());
    return;
  }
  index = std::clamp<std::int64_t>(index, 0, count - 1);
  if (index == shown_.index) return;
  ComputeStep(*record_, index, shown_);
  Refresh();
  FollowInGoToFields();
  AnnounceStep();
}

// Every text the step shows, in the order a sighted user reads it, with
// the exact side's verdicts and warnings.
void StepsView::AnnounceStep() {
  QString text;
  // The verdict stands at every step; it is heard where it is news: at the
  // failure and at the answers.
  const bool verdict = shown_.failure || shown_.place.kind == solver::StepKind::kAnswer;
  for (const QString& part : {title_->text(), operation_->text(), change_->text(),
                              exact_->ChangeText(), failure_->text(),
                              verdict ? exact_->VerdictText() : QString()}) {
    if (part.isEmpty()) continue;
    if (!text.isEmpty() && !text.endsWith(u'。')) text += u'。';
    text += part;
  }
  Announce(text);
}

void StepsView::Refresh() {
  if (!record_ || shown_.index < 0) return;
  const NumberFormat format = Format();
  model_->SetExact(record_, exact_->InMatrix(), exact_->Fractions());
  model_->Show(&shown_, format);
  exact_->Show(shown_);
  title_->setText(StepTitle(shown_, StepCount()));
  operation_->setText(OperationText(shown_, format));
  change_->setText(ChangeText(shown_, format));
  change_->setVisible(!change_->text().isEmpty());
  lines_->setText(LinesText(shown_, record_->LoggedLines()));
  const std::optional<LineOrigin> trace = TraceLine();
  show_trace_->setEnabled(trace && holds_ && holds_(*trace));
  failure_->setText(FailureText(shown_, format));
  failure_->setVisible(shown_.failure != nullptr);
  help_->setText(HelpText(*record_, shown_));
  help_->setVisible(!help_->text().isEmpty());
  slider_->blockSignals(true);
  slider_->setValue(static_cast<int>(shown_.index + 1));
  slider_->blockSignals(false);
  FitColumns();
  FollowInMatrix();
}

// The matrix keeps in view what the step works on: the pivot, the member's
// entry in the pivot column (del's divisor), and last (so that it wins where
// not all fit) the entry the step changed.
void StepsView::FollowInMatrix() {
  const solver::StepPlace& place = shown_.place;
  QList<QModelIndex> cells;
  if (place.i >= 1) {
    cells << model_->index(place.i - 1, place.i - 1)
          << model_->index(place.member - 1, place.i - 1);
  } else if (place.kind == solver::StepKind::kAnswer) {
    cells << model_->index(place.row - 1, place.row - 1);
  }
  if (const auto cell = model_->ChangedCell()) cells << model_->index(cell->first, cell->second);
  for (const QModelIndex& cell : cells) {
    if (cell.isValid()) matrix_->scrollTo(cell);
  }
}

// Each column as wide as its widest text at this step (bold, as the changed
// entry is; up to N = 30 over the whole matrix), and never narrower than at an earlier step of the
// same calculation and format, so that the columns do not jump while the user steps. Rows are as
// high as their lines (two with the exact values).
void StepsView::FitColumns() {
  const int n = shown_.Count();
  if (n == 0) return;
  QFont bold = matrix_->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int margin =
      2 * matrix_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, matrix_) + 10;
  // Measuring every entry of a large matrix would slow each step: there the
  // rows in view are measured once, and then the rows each step works on.
  constexpr int kMeasuredWhole = 30;
  std::vector<int> rows;
  if (n <= kMeasuredWhole) {
    for (int r = 0; r < n; ++r) rows.push_back(r);
  } else if (column_widths_.empty()) {
    const int top = std::max(matrix_->rowAt(0), 0);
    int bottom = matrix_->rowAt(matrix_->viewport()->height());
    if (bottom < 0) bottom = std::min(n - 1, top + 40);
    for (int r = top; r <= bottom; ++r) rows.push_back(r);
  } else {
    for (const int equation : {shown_.place.i, shown_.place.member, shown_.place.row}) {
      if (equation >= 1) rows.push_back(equation - 1);
    }
  }
  column_widths_.resize(n + 1, 0);
  for (int c = 0; c <= n; ++c) {
    int widest = metrics.horizontalAdvance(
        model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    for (const int r : rows) {
      const QStringList lines =
          model_->data(model_->index(r, c), Qt::DisplayRole).toString().split(u'\n');
      for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    column_widths_[c] = std::max(column_widths_[c], widest + margin);
    if (matrix_->columnWidth(c) != column_widths_[c]) matrix_->setColumnWidth(c, column_widths_[c]);
  }
  const int lines = exact_->InMatrix() && exact_->Results() ? 2 : 1;
  matrix_->verticalHeader()->setDefaultSectionSize(lines * metrics.lineSpacing() + 8);
}

// Wide and high enough for the whole matrix up to N = 5 (for larger N, its
// first five equations), with the rest of the view, within the screen.
QSize StepsView::DefaultSize() const {
  const int shown = std::min(shown_.Count(), 5);
  const int frame = 2 * matrix_->frameWidth();
  // The numbers grow as the elimination goes on: room for a residue's 15
  // digits and exponent in every column, whatever the first step holds.
  QFont bold = matrix_->font();
  bold.setBold(true);
  const int typical = QFontMetrics(bold).horizontalAdvance(FormatNumber(-0x1.1p-57, Format())) + 16;
  int width = matrix_->verticalHeader()->sizeHint().width() + frame;
  for (int c = 0; c <= shown && shown > 0; ++c) {
    width += std::max(matrix_->columnWidth(c), typical);
  }
  // And for the exact answers' table that the answer steps add.
  const auto* answers = exact_->findChild<QWidget*>(QStringLiteral("ExactAnswers"));
  int height = matrix_->horizontalHeader()->sizeHint().height() + frame +
               shown * matrix_->verticalHeader()->defaultSectionSize() +
               (answers && answers->isHidden() ? answers->maximumHeight() : 0);
  // Room for the scroll bars that a larger matrix brings.
  if (shown_.Count() > 5) {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    width += bar;
    height += bar;
  }
  const QMargins margins = layout()->contentsMargins();
  const QSize rest = layout()->sizeHint() - QSize(0, matrix_->sizeHint().height());
  QSize size(std::max({720, rest.width(), width + margins.left() + margins.right()}),
             std::max(560, rest.height() + height));
  if (const QScreen* screen = this->screen()) {
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  }
  return size;
}

void StepsView::Announce(const QString& text) { announcement_->Say(text); }

void StepsView::MoveToPair(int direction) {
  if (!record_) return;
  const int n = record_->Checkpoints().Count();
  const solver::StepNumbering numbering(n);
  const std::int64_t answers = numbering.StageStart(n + 1);
  const std::int64_t index = shown_.index;
  const std::int64_t pair = n + 2;
  // Each answer is a member of its own; from the first, the one before is
  // the last pair.
  if (index >= answers || n < 2) {
    ShowStep(index == answers && direction < 0 && n >= 2 ? answers - pair : index + direction);
    return;
  }
  const std::int64_t start = index - index % pair;
  if (direction > 0) {
    ShowStep(start + pair);
  } else {
    ShowStep(index == start ? start - pair : start);
  }
}

void StepsView::MoveToStage(int direction) {
  if (!record_) return;
  const int n = record_->Checkpoints().Count();
  const solver::StepNumbering numbering(n);
  const std::int64_t index = shown_.index;
  int stage = 1;
  while (stage <= n && numbering.StageStart(stage + 1) <= index) ++stage;
  const std::int64_t start = numbering.StageStart(stage);
  if (direction > 0) {
    ShowStep(stage > n ? StepCount() - 1 : numbering.StageStart(stage + 1));
  } else {
    ShowStep(index == start && stage > 1 ? numbering.StageStart(stage - 1) : start);
  }
}

// The go-to fields show the stage and member of the step shown, unless the
// user is typing in one of them. At the answers the stage reads "答え" and
// the member is the answer's equation.
void StepsView::FollowInGoToFields() {
  if (stage_field_->hasFocus() || member_field_->hasFocus()) return;
  if (shown_.place.kind == solver::StepKind::kAnswer) {
    stage_field_->setValue(stage_field_->Answers());
    member_field_->setValue(shown_.place.row);
    return;
  }
  if (shown_.place.i < 1 || shown_.place.member < 1) return;
  stage_field_->setValue(shown_.place.i);
  member_field_->setValue(shown_.place.member);
}

void StepsView::GoToField() {
  if (!record_) return;
  const int n = record_->Checkpoints().Count();
  const int stage = stage_field_->value();
  int member = member_field_->value();
  const solver::StepNumbering numbering(n);
  if (stage == stage_field_->Answers()) {
    ShowStep(numbering.IndexOf({.kind = solver::StepKind::kAnswer, .row = member}));
    return;
  }
  if (n < 2) return;
  // Stage i has every equation but i as a member.
  if (member == stage) member = stage == n ? stage - 1 : stage + 1;
  ShowStep(numbering.IndexOf({.kind = solver::StepKind::kPair, .i = stage, .member = member}));
}

void StepsView::CopyTsv() const {
  if (shown_.Count() > 0) QApplication::clipboard()->setText(MatrixTsv(shown_, Format()));
}

void StepsView::CopyLatex() const {
  if (shown_.Count() == 0) return;
  const auto results = exact_->Results();
  QString latex = MatrixLatex(shown_, StepCount(), Format(), results.get());
  if (results) latex += ExactMatrixLatex(shown_, *results, exact_->Fractions());
  QApplication::clipboard()->setText(latex);
}

void StepsView::SaveHtml() {
  const QString path = AskFileToSave(QStringLiteral("HTML に保存"), QStringLiteral("HTML (*.html)"),
                                     QStringLiteral("手順.html"), QStringLiteral("html"));
  if (!path.isEmpty()) ExportHtml(path);
}

bool StepsView::ExportHtml(const QString& path) {
  // The page is written from these, whatever calculation the view moves on
  // to while the progress turns the event loop.
  const SharedRecord record = record_;
  const auto exact = exact_->Results();
  if (!record) return false;
  // The page appears at its path only whole: a failure or a cancel leaves
  // the page that was there before.
  CheckedFileDevice file(path);
  const StepRange range = RangeOf(*record, Scope(), shown_.index);
  const bool written = WithProgress(
      this, "HtmlProgress", QStringLiteral("HTML を書いています…"), [&](const Progress& progress) {
        return WriteStepsHtml(record, range, Format(), file, progress, exact);
      });
  if (!PutInPlace(file, written, this)) return false;
  // The size a browser will open, said where the user looks and to a screen
  // reader.
  handout_status_->setText(QStringLiteral("%1 に手順 %2 個を保存しました (%3)")
                               .arg(QFileInfo(path).fileName())
                               .arg(range.Count())
                               .arg(FileSizeText(file.Written())));
  Announce(handout_status_->text());
  return true;
}

void StepsView::Print() {
#ifdef TAVORETH_PRINTING
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("計算の手順"));
  // Wide matrices read better across the page.
  if (shown_.Count() > 6) printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  dialog.setWindowTitle(QStringLiteral("手順を印刷"));
  if (dialog.exec() == QDialog::Accepted) PrintTo(printer);
#endif
}

bool StepsView::PrintTo(QPrinter& printer) {
#ifdef TAVORETH_PRINTING
  if (!record_ || StepCount() == 0) return false;
  const StepRange range = RangeOf(*record_, Scope(), shown_.index);
  const auto print = [&](QPagedPaintDevice& device) {
    return WithProgress(
        this, "PrintProgress", QStringLiteral("印刷しています…"), [&](const Progress& progress) {
          return PrintSteps(record_, range, Format(), device, progress, exact_->Results());
        });
  };
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) {
    const bool printed = print(printer);
    if (!printed) printer.abort();
    return printed;
  }
  // Printed to a file: the pages go through the checked writer, so that a
  // full disk or a cancel leaves the file that was there.
  CheckedFileDevice file(printer.outputFileName());
  QPdfWriter pdf(&file);
  pdf.setPageLayout(printer.pageLayout());
  pdf.setResolution(printer.resolution());
  pdf.setTitle(printer.docName());
  pdf.setCreator(printer.creator());
  return PutInPlace(file, print(pdf), this);
#else
  (void)printer;
  return false;
#endif
}

void StepsView::Compare() {
  if (!record_ || StepCount() == 0) return;
  auto* compare = new StepsCompare(record_, Format(), shown_.index, this);
  compare->setAttribute(Qt::WA_DeleteOnClose);
  compare->show();
}
