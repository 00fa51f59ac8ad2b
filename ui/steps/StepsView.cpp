#include "steps/StepsView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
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
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "solver/step_numbering.h"
#include "steps/ExactPanel.h"
#include "steps/ExactTexts.h"
#include "steps/StepMatrixModel.h"
#include "steps/StepTexts.h"
#include "steps/StepsWindowPlace.h"
#include "steps/StepsHtml.h"
#include "steps/TextLabel.h"

namespace {

// Claims the moving keys for a field that edits with them (a spin box, a
// list), so that there they step the field rather than move the view.
class KeepsEditingKeys final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
          if (key->modifiers() == Qt::NoModifier) event->accept();
          break;
        default:
          break;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

StepsView::StepsView(QWidget* parent)
    : QWidget(parent, Qt::Window), model_(new StepMatrixModel(this)) {
  setObjectName(QStringLiteral("StepsView"));
  // Closing the form ends the program, whether or not this window is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QStringLiteral("計算の手順"));
  setAccessibleName(QStringLiteral("計算の手順"));
  resize(720, 560);

  title_ = TextLabel("StepTitle", QStringLiteral("手順"), this);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  operation_ = TextLabel("Operation", QStringLiteral("操作"), this);
  change_ = TextLabel("Change", QStringLiteral("変わった値"), this);
  lines_ = TextLabel("LogLines", QStringLiteral("ログの行"), this);
  failure_ = TextLabel("FailureExplanation", QStringLiteral("失敗の説明"), this);
  failure_->setStyleSheet(QStringLiteral("color: #900;"));
  // Read out by a screen reader whenever the step changes.
  announcement_ = new QLabel(this);
  announcement_->setObjectName(QStringLiteral("Announcement"));
  announcement_->setVisible(false);
  exact_ = new ExactPanel(this);
  connect(exact_, &ExactPanel::changed, this, [this] { Refresh(); });

  matrix_ = new QTableView(this);
  matrix_->setObjectName(QStringLiteral("Matrix"));
  matrix_->setAccessibleName(QStringLiteral("拡大係数行列"));
  matrix_->setModel(model_);
  matrix_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  matrix_->setSelectionMode(QAbstractItemView::NoSelection);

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
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (value != shown_.index) ShowStep(value);
  });

  auto* goTo = new QHBoxLayout;
  auto* stageLabel = new QLabel(QStringLiteral("段:"), this);
  stageLabel->setObjectName(QStringLiteral("StageLabel"));
  stage_field_ = new QSpinBox(this);
  stage_field_->setObjectName(QStringLiteral("StageField"));
  stage_field_->setAccessibleName(QStringLiteral("移動先の段"));
  stageLabel->setBuddy(stage_field_);
  auto* memberLabel = new QLabel(QStringLiteral("式:"), this);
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
  auto* formatLabel = new QLabel(QStringLiteral("数:"), this);
  formatLabel->setObjectName(QStringLiteral("FormatLabel"));
  format_ = new QComboBox(this);
  format_->setObjectName(QStringLiteral("NumberFormat"));
  format_->setAccessibleName(QStringLiteral("数の表し方"));
  format_->addItem(QStringLiteral("ログと同じ (15 桁)"));
  format_->addItem(QStringLiteral("17 桁"));
  format_->addItem(QStringLiteral("16 進 (ビット)"));
  formatLabel->setBuddy(format_);
  connect(format_, &QComboBox::currentIndexChanged, this, [this] {
    FitColumns();
    Refresh();
  });
  goTo->addWidget(formatLabel);
  goTo->addWidget(format_);
  auto* editingKeys = new KeepsEditingKeys(this);
  for (QWidget* field : {static_cast<QWidget*>(stage_field_), static_cast<QWidget*>(member_field_),
                         static_cast<QWidget*>(format_)}) {
    field->installEventFilter(editingKeys);
  }

  auto* output = new QHBoxLayout;
  output->addWidget(button("CopyTsv", QStringLiteral("表をコピー"),
                           QStringLiteral("行列をタブ区切りでコピー"), [this] { CopyTsv(); }));
  output->addWidget(button("CopyLatex", QStringLiteral("LaTeX をコピー"),
                           QStringLiteral("行列を LaTeX でコピー"), [this] { CopyLatex(); }));
  output->addWidget(button("SaveHtml", QStringLiteral("HTML に保存…"),
                           QStringLiteral("全手順を HTML に保存"), [this] { SaveHtml(); }));
  output->addStretch();
  output->addWidget((new StepsWindowPlace(*this))->StaysAboveBox());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(operation_);
  layout->addWidget(change_);
  layout->addWidget(lines_);
  layout->addWidget(failure_);
  layout->addWidget(exact_);
  layout->addWidget(matrix_, 1);
  layout->addLayout(navigation);
  layout->addWidget(slider_);
  layout->addLayout(goTo);
  layout->addLayout(output);
  FitColumns();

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
}

StepsView::~StepsView() = default;

std::int64_t StepsView::StepCount() const { return record_ ? record_->StepCount() : 0; }

NumberFormat StepsView::Format() const {
  return static_cast<NumberFormat>(format_->currentIndex());
}

void StepsView::ShowRecord(SharedRecord record, std::int64_t index) {
  if (record != record_) exact_->Start(record);
  record_ = std::move(record);
  const int n = record_ ? record_->Checkpoints().Count() : 0;
  const std::int64_t count = StepCount();
  slider_->blockSignals(true);
  slider_->setRange(0, static_cast<int>(std::max<std::int64_t>(count - 1, 0)));
  slider_->setPageStep(n + 2);
  slider_->blockSignals(false);
  stage_field_->setRange(1, std::max(n, 1));
  member_field_->setRange(1, std::max(n, 1));
  auto* save = findChild<QPushButton*>(QStringLiteral("SaveHtml"));
  save->setEnabled(count > 0 && n <= kHtmlLargestCount);
  save->setToolTip(
      n > kHtmlLargestCount
          ? QStringLiteral("HTML に保存できるのは %1 元までです").arg(kHtmlLargestCount)
          : QString());
  shown_.index = -1;
  ShowStep(index);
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
    failure_->clear();
    return;
  }
  index = std::clamp<std::int64_t>(index, 0, count - 1);
  if (index == shown_.index) return;
  ComputeStep(*record_, index, shown_);
  Refresh();
  FollowInGoToFields();
  const QString changed = change_->text();
  const QString exact = exact_->ChangeText();
  Announce(title_->text() + QStringLiteral("。") + operation_->text() +
           (changed.isEmpty() ? QString() : QStringLiteral("。") + changed) +
           (exact.isEmpty() ? QString() : QStringLiteral("。") + exact) +
           (failure_->text().isEmpty() ? QString() : QStringLiteral("。") + failure_->text()));
}

void StepsView::Refresh() {
  if (!record_ || shown_.index < 0) return;
  const NumberFormat format = Format();
  model_->SetExact(exact_->Results(), exact_->InMatrix(), exact_->Fractions());
  model_->Show(&shown_, format);
  exact_->Show(shown_);
  title_->setText(StepTitle(shown_, StepCount()));
  operation_->setText(OperationText(shown_, format));
  change_->setText(ChangeText(shown_, format));
  change_->setVisible(!change_->text().isEmpty());
  lines_->setText(LinesText(shown_));
  failure_->setText(FailureText(shown_, format));
  failure_->setVisible(shown_.failure != nullptr);
  slider_->blockSignals(true);
  slider_->setValue(static_cast<int>(shown_.index));
  slider_->blockSignals(false);
  if (const auto cell = model_->ChangedCell()) {
    matrix_->scrollTo(model_->index(cell->first, cell->second));
  }
}

// Columns as wide as the longest text of the format, so that no number is
// cut short (the changed one is bold); measuring the texts shown would take
// long at N = 99.
void StepsView::FitColumns() {
  static const char* const kLongest[] = {"-7.37257477290143E-308", "-7.3725747729014302E-308",
                                         "-0x1.fffffffffffffp-1022"};
  QFont bold = matrix_->font();
  bold.setBold(true);
  const QString longest = QString::fromLatin1(kLongest[format_->currentIndex()]);
  matrix_->horizontalHeader()->setDefaultSectionSize(QFontMetrics(bold).horizontalAdvance(longest) +
                                                     16);
}

void StepsView::Announce(const QString& text) {
  announcement_->setText(text);
  announcement_->setAccessibleName(text);
  QAccessibleEvent event(announcement_, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
  QAccessibleEvent alert(announcement_, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void StepsView::MoveToPair(int direction) {
  if (!record_) return;
  const int n = record_->Checkpoints().Count();
  const solver::StepNumbering numbering(n);
  const std::int64_t answers = numbering.StageStart(n + 1);
  const std::int64_t index = shown_.index;
  if (index >= answers || n < 2) {
    ShowStep(index + direction);
    return;
  }
  const std::int64_t pair = n + 2;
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
// user is typing in one of them. The answers belong to no pair: there the
// fields keep the last pair's.
void StepsView::FollowInGoToFields() {
  if (stage_field_->hasFocus() || member_field_->hasFocus()) return;
  if (shown_.place.i < 1 || shown_.place.member < 1) return;
  stage_field_->setValue(shown_.place.i);
  member_field_->setValue(shown_.place.member);
}

void StepsView::GoToField() {
  if (!record_) return;
  const int n = record_->Checkpoints().Count();
  if (n < 2) return;
  const int stage = stage_field_->value();
  int member = member_field_->value();
  // Stage i has every equation but i as a member.
  if (member == stage) member = stage == n ? stage - 1 : stage + 1;
  const solver::StepNumbering numbering(n);
  ShowStep(numbering.IndexOf({.kind = solver::StepKind::kPair, .i = stage, .member = member}));
}

void StepsView::CopyTsv() const {
  if (shown_.Count() > 0) QApplication::clipboard()->setText(MatrixTsv(shown_, Format()));
}

void StepsView::CopyLatex() const {
  if (shown_.Count() == 0) return;
  QString latex = MatrixLatex(shown_, Format());
  if (const auto results = exact_->Results()) {
    latex += ExactMatrixLatex(shown_, *results);
  }
  QApplication::clipboard()->setText(latex);
}

void StepsView::SaveHtml() {
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("HTML に保存"), QStringLiteral("手順.html"),
                                   QStringLiteral("HTML (*.html)"));
  if (!path.isEmpty()) ExportHtml(path);
}

bool StepsView::ExportHtml(const QString& path) {
  if (!record_) return false;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("%1 に書けません: %2").arg(path, file.errorString()));
    return false;
  }
  QProgressDialog progress(QStringLiteral("HTML を書いています…"), QStringLiteral("中止"), 0, 1000,
                           this);
  progress.setObjectName(QStringLiteral("HtmlProgress"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  const bool written = WriteStepsHtml(
      *record_, Format(), file,
      [&progress](std::int64_t done, std::int64_t total) {
        progress.setValue(static_cast<int>(total > 0 ? done * 1000 / total : 1000));
        QApplication::processEvents();
        return !progress.wasCanceled();
      },
      exact_->Results().get());
  file.close();
  if (!written) file.remove();
  return written;
}
