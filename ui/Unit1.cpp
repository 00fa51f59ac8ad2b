#include "Unit1.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QShortcut>
#include <QShowEvent>
#include <QString>
#include <optional>
#include <string>

#include "WindowControls.h"
#include "boxes/WrappingText.h"
#include "desktop/ApplicationTitle.h"
#include "desktop/FormFont.h"
#include "grids/GridCells.h"
#include "grids/GridClipboard.h"
#include "grids/GridOptions.h"
#include "runtime/failures.h"
#include "solver/steps.h"
#include "solver/trace.h"
#include "steps/StepsView.h"
#include "ui_Unit1.h"

TForm1* Form1 = nullptr;
solver::EquationStore Equations;

namespace {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Past a few thousand characters a box shows nothing more that anyone can
// read, and laying out its text takes about a second per hundred thousand
// characters: the middle of such a text (a huge pasted cell) gives way to "…".
constexpr qsizetype kBoxTextKeptAtEachEnd = 2000;

QString BoxText(const std::string& text) {
  const QString whole = QString::fromStdString(text);
  if (whole.size() <= 2 * kBoxTextKeptAtEachEnd + 1) return whole;
  qsizetype head = kBoxTextKeptAtEachEnd;
  qsizetype tail = kBoxTextKeptAtEachEnd;
  if (whole[head - 1].isHighSurrogate()) --head;
  if (whole[whole.size() - tail].isLowSurrogate()) --tail;
  return whole.left(head) + u'…' + whole.right(tail);
}

}  // namespace

TForm1::TForm1(QWidget* parent, qsizetype logCapacity)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), log_capacity_(logCapacity) {
  InstallFormFontSubstitutes();
  ui_->setupUi(this);
  // The size the form description gives is the window's outer size, frame
  // included; the frame is known once the window is on the screen.
  outer_size_ = size();
  // The form description gives a window its size only.
  move(199, 109);
  ApplyGridOptions(*ui_->StringGrid1, {.editing = true});
  ApplyGridOptions(
      *ui_->StringGrid2,
      {.editing = true, .column_sizing = true, .column_moving = true, .row_moving = true});
  ApplyGridOptions(
      *ui_->StringGrid3,
      {.column_sizing = true, .row_sizing = true, .column_moving = true, .row_moving = true});
  new GridClipboard(*ui_->StringGrid1, GridClipboard::Access::Editable);
  new GridClipboard(*ui_->StringGrid2, GridClipboard::Access::Editable);
  new GridClipboard(*ui_->StringGrid3, GridClipboard::Access::ReadOnly);
  connect(ui_->Log, &LogPane::StepsRequested, this, [this](int block) { OpenSteps(block); });
  auto* steps = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
  steps->setObjectName(QStringLiteral("ShowStepsShortcut"));
  connect(steps, &QShortcut::activated, this, [this] {
    OpenSteps(ui_->Log->hasFocus() ? std::optional(ui_->Log->textCursor().blockNumber())
                                   : std::nullopt);
  });
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) resize(outer_size_ - (frameGeometry().size() - geometry().size()));
  QWidget::showEvent(event);
}

void TForm1::Button1Click() {
  std::optional<std::string> failure;
  auto record = std::make_shared<CalculationRecord>(*ui_->Log);
  {
    const WaitCursor wait;
    WindowControls controls(*ui_->Edit1, *ui_->StringGrid1, *ui_->StringGrid2, *ui_->StringGrid3,
                            *ui_->Log, log_capacity_);
    // The trace and the steps view's checkpoints hear the same steps.
    solver::Trace trace(controls);
    solver::StepTee steps(trace, record->Checkpoints());
    try {
      solver::Calculate(Equations, controls, steps);
    } catch (const runtime::Failure& e) {
      failure = e.Message();
    }
  }
  latest_ = std::move(record);
  if (steps_view_) steps_view_->ShowRecord(latest_, latest_->DefaultStep());
  // The lines traced before a failure are in the log by now, and the cursor
  // is back, when the box comes up.
  if (failure) ShowFailure(*failure);
}

void TForm1::SetDefaultClick() {
  grid::SetText(*ui_->StringGrid1, 0, 1, QStringLiteral("0.7"));
  grid::SetText(*ui_->StringGrid1, 0, 2, QStringLiteral("0.6"));
  grid::SetText(*ui_->StringGrid2, 1, 1, QStringLiteral("1"));
  grid::SetText(*ui_->StringGrid2, 1, 2, QStringLiteral("-0.3"));
  grid::SetText(*ui_->StringGrid2, 2, 1, QStringLiteral("-0.2"));
  grid::SetText(*ui_->StringGrid2, 2, 2, QStringLiteral("1"));
}

void TForm1::Button2Click() { close(); }

void TForm1::OpenSteps(std::optional<int> block) {
  if (!steps_view_) steps_view_ = new StepsView(this);
  std::optional<std::int64_t> step;
  if (latest_ && block) step = latest_->StepOfBlock(*block);
  steps_view_->ShowRecord(latest_, step.value_or(latest_ ? latest_->DefaultStep() : 0));
  steps_view_->show();
  steps_view_->raise();
  steps_view_->activateWindow();
}

void TForm1::ShowFailure(std::string_view message) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
                  BoxText(runtime::ErrorBoxText(message)), QMessageBox::Ok, this);
  WrapBoxText(box);
  box.exec();
}
