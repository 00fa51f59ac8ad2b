#include "Unit1.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QShortcut>
#include <QShowEvent>
#include <QTableWidget>
#include <QString>
#include <new>
#include <optional>
#include <string>

#include "FailedReading.h"
#include "WindowControls.h"
#include "boxes/BoxText.h"
#include "desktop/ApplicationTitle.h"
#include "desktop/ContextMenuKey.h"
#include "desktop/FormFont.h"
#include "desktop/FormGrowth.h"
#include "desktop/WindowRole.h"
#include "files/SystemDocument.h"
#include "grids/GridClipboard.h"
#include "grids/GridOptions.h"
#include "grids/GridTeardown.h"
#include "grids/UsedCells.h"
#include "runtime/conversions.h"
#include "runtime/failures.h"
#include "solver/steps.h"
#include "solver/trace.h"
#include "steps/StepsView.h"
#include "ui_Unit1.h"

namespace {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

constexpr const char* kOutOfMemory = "メモリが不足しています";

// Empties the answer cells, keeping the grid's selection and scroll position.
void ClearAnswers(QTableWidget& answers) {
  for (int r = 0; r < answers.rowCount(); ++r) {
    for (int c = 0; c < answers.columnCount(); ++c) {
      if (QTableWidgetItem* item = answers.item(r, c)) item->setText(QString());
    }
  }
}

}  // namespace

TForm1::TForm1(QWidget* parent, qsizetype logCapacity)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), log_capacity_(logCapacity) {
  InstallFormFontSubstitutes();
  InstallWindowRole();
  ui_->setupUi(this);
  // At the log cursor's line where the log has the form's focus, also while
  // another window is active (the menu bar clicked from the steps view):
  // the focus goes back there with the form.
  const auto showSteps = [this] {
    const QWidget* focus = focusWidget();
    const bool inLog = focus && (focus == ui_->Log || ui_->Log->isAncestorOf(focus));
    OpenSteps(inLog ? std::optional(ui_->Log->OriginAtCaret()) : std::nullopt);
  };
  // The size the form description gives is the window's outer size, frame
  // included; the frame is known once the window is on the screen.
  outer_size_ = size();
  // The form description gives a window its size only.
  move(199, 109);
  // Smaller, it would cut off its controls, the buttons among them.
  setMinimumSize(childrenRect().bottomRight().x() + 1, childrenRect().bottomRight().y() + 1);
  // The menu bar goes above the controls: the window, and the outer size it
  // starts with, grow by its height.
  document_ = new SystemDocument(
      {*this, {*ui_->Edit1, *ui_->StringGrid1, *ui_->StringGrid2}, *ui_->Log}, showSteps);
  outer_size_ = size();
  // The answers grid shows only answers of the system beside it.
  // The steps view, likewise, is of the system before until 計算.
  connect(document_, &SystemDocument::SystemReplaced, this, [this] {
    ClearAnswers(*ui_->StringGrid3);
    latest_is_stale_ = latest_ != nullptr;
    if (steps_view_ && latest_is_stale_) steps_view_->MarkStale();
  });
  new ContextMenuKey(*this);
  InstallFormGrowth(*this);
  const QString equation = QStringLiteral("方程式");
  const QString variable = QStringLiteral("変数");
  ApplyGridOptions(*ui_->StringGrid1,
                   {.rows = equation, .columns = QStringLiteral("定数項"), .editing = true});
  ApplyGridOptions(*ui_->StringGrid2, {.rows = equation,
                                       .columns = variable,
                                       .editing = true,
                                       .column_sizing = true,
                                       .column_moving = true,
                                       .row_moving = true});
  ApplyGridOptions(*ui_->StringGrid3, {.rows = variable,
                                       .columns = QStringLiteral("答え"),
                                       .column_sizing = true,
                                       .row_sizing = true,
                                       .column_moving = true,
                                       .row_moving = true});
  new GridClipboard(*ui_->StringGrid1, GridClipboard::Access::Editable);
  new GridClipboard(*ui_->StringGrid2, GridClipboard::Access::Editable);
  new GridClipboard(*ui_->StringGrid3, GridClipboard::Access::ReadOnly);
  new UsedCells(*ui_->Edit1, *ui_->StringGrid1, *ui_->StringGrid2);
  connect(ui_->Log, &LogPane::StepsRequested, this, [this](LineOrigin line) { OpenSteps(line); });
  ui_->Log->SetStepTest([this](LineOrigin line) { return latest_ && latest_->StepOfLine(line); });
  auto* steps = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
  steps->setObjectName(QStringLiteral("ShowStepsShortcut"));
  connect(steps, &QShortcut::activated, this, showSteps);
}

TForm1::~TForm1() {
  for (QTableWidget* grid : {ui_->StringGrid1, ui_->StringGrid2, ui_->StringGrid3}) {
    grid::ReleaseBeforeDestruction(*grid);
  }
}

void TForm1::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) resize(outer_size_ - (frameGeometry().size() - geometry().size()));
  QWidget::showEvent(event);
}

// Running out of memory is a failure of its own: what was done before it
// stays, and the window goes on, as after any other failure.
// The answers of the calculation before are cleared first: the grid shows
// only what this one wrote, so that a failure never stands beside the
// answers of another system.
void TForm1::Button1Click() {
  std::optional<std::string> failure;
  QTableWidget* failedGrid = nullptr;
  ClearAnswers(*ui_->StringGrid3);
  auto record = std::make_shared<CalculationRecord>(*ui_->Log);
  try {
    const WaitCursor wait;
    WindowControls controls(*ui_->Edit1, *ui_->StringGrid1, *ui_->StringGrid2, *ui_->StringGrid3,
                            *ui_->Log, log_capacity_, record->Calculation());
    // The trace and the steps view's checkpoints hear the same steps.
    solver::Trace trace(controls);
    ReadingWatch reading;
    solver::StepTee traced(trace, reading);
    solver::StepTee steps(traced, record->Checkpoints());
    try {
      solver::Calculate(equations_, controls, steps);
    } catch (const runtime::Failure& e) {
      failure = e.Message();
      if (reading.Failed()) {
        failedGrid =
            ShowFailedCell(controls.LastCellRead(), *ui_->StringGrid1, *ui_->StringGrid2);
      }
    } catch (const std::bad_alloc&) {
      record->SetLoggedLines(controls.LoggedLines());
      throw;
    }
    record->SetLoggedLines(controls.LoggedLines());
  } catch (const std::bad_alloc&) {
    failure = kOutOfMemory;
  }
  latest_ = std::move(record);
  latest_is_stale_ = false;
  if (steps_view_) steps_view_->Follow(latest_);
  // The lines traced before a failure are in the log by now, and the cursor
  // is back, when the box comes up.
  if (failure) ShowFailure(*failure);
  // Then the user can type over the cell that failed.
  if (failedGrid) failedGrid->setFocus();
}

// The sample's writes can be undone like any edit, one step on each grid.
// Its numbers are written as the user would type them, with the decimal
// separator the calculation reads.
void TForm1::SetDefaultClick() {
  const QString separator = QString::fromStdString(runtime::DecimalSeparator());
  const auto number = [&separator](const char* text) {
    return QString::fromLatin1(text).replace(u'.', separator);
  };
  GridClipboard::Of(*ui_->StringGrid1)
      .Write(QStringLiteral("SetDefault"), {{0, 1, number("0.7")}, {0, 2, number("0.6")}});
  GridClipboard::Of(*ui_->StringGrid2)
      .Write(QStringLiteral("SetDefault"), {{1, 1, number("1")},
                                            {1, 2, number("-0.3")},
                                            {2, 1, number("-0.2")},
                                            {2, 2, number("1")}});
}

void TForm1::Button2Click() { close(); }

void TForm1::OpenSteps(std::optional<LineOrigin> line) {
  if (!steps_view_) {
    steps_view_ = new StepsView(this);
    steps_view_->SetTraceTest([this](LineOrigin origin) { return ui_->Log->Holds(origin); });
    connect(steps_view_, &StepsView::TraceRequested, this, [this](LineOrigin origin) {
      if (!ui_->Log->ShowTraceLine(origin)) return;
      raise();
      activateWindow();
    });
  }
  std::optional<std::int64_t> step;
  if (latest_ && line) step = latest_->StepOfLine(*line);
  steps_view_->Open(latest_, step);
  if (latest_is_stale_) steps_view_->MarkStale();
  steps_view_->show();
  steps_view_->raise();
  steps_view_->activateWindow();
}

void TForm1::ShowFailure(std::string_view message) {
  // A TAB in the quoted text would show as blank space: the box says \t.
  QString text = QString::fromStdString(runtime::ErrorBoxText(message));
  text.replace(u'\t', QStringLiteral("\\t"));
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()),
                  text, QMessageBox::Ok, this);
  FitBoxText(box);
  box.exec();
}
