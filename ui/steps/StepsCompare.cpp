/*
 * Compares two steps of one calculation in a dialog with a table for each. ShowSteps computes both
 * steps into a_ and b_, and Refresh then passes them to the two matrix models, the step fields,
 * the titles and the count of differences. B's table goes through a proxy that compares the stored
 * doubles of a_ and b_ and lays green over the entries that differ. The models and the proxy refer
 * to a_ and b_ in place, so a new comparison overwrites these two and then has to signal the
 * views.
 */
#include "steps/StepsCompare.h"

#include <QBoxLayout>
#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "steps/StepMatrixModel.h"
#include "steps/StepTexts.h"
#include "steps/StepWalk.h"
#include "steps/TextLabel.h"

namespace {

// Light enough for the black text that DifferenceModel sets on it.
const QColor kDiffers(0xB8, 0xE6, 0xB8);

// Takes a 1-based row and column. Coefficients are stored column first, and column N + 1 means the
// constant term, which lives in its own array.
double Stored(const ShownStep& step, int row, int column) {
  return column > step.Count() ? step.store.oya[row] : step.store.keisuu[column][row];
}

}  // namespace

// Step B's matrix, with the entries whose stored double differs from step
// A's shaded.
class DifferenceModel final : public QIdentityProxyModel {
 public:
  DifferenceModel(const ShownStep& a, const ShownStep& b, QObject* parent)
      : QIdentityProxyModel(parent), a_(a), b_(b) {}

  // Compares the bits rather than the values: 0.0 and -0.0 count as different, and two NaNs with
  // the same bits as equal. Steps of different sizes differ everywhere, which also keeps B's
  // indices from being used on a smaller A.
  bool Differs(int row, int column) const {
    if (a_.Count() != b_.Count()) return true;
    const double x = Stored(a_, row + 1, column + 1);
    const double y = Stored(b_, row + 1, column + 1);
    return std::memcmp(&x, &y, sizeof x) != 0;
  }

  // Counts over the proxy's own rows and columns, so the models must already show the new steps
  // when this is called.
  int Differences() const {
    int count = 0;
    for (int r = 0; r < rowCount(); ++r) {
      for (int c = 0; c < columnCount(); ++c) count += Differs(r, c) ? 1 : 0;
    }
    return count;
  }

  // Overrides three roles for a differing cell: green replaces the step's own shade, while the
  // spoken description is added after the step's own marks. Text, font and tooltip still come from
  // the matrix model.
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid() && Differs(index.row(), index.column())) {
      if (role == Qt::BackgroundRole) return QBrush(kDiffers);
      if (role == Qt::ForegroundRole) return QBrush(Qt::black);
      if (role == Qt::AccessibleDescriptionRole) {
        const QString own = QIdentityProxyModel::data(index, role).toString();
        return own.isEmpty() ? QStringLiteral("手順 A と違う値")
                             : own + QStringLiteral("、手順 A と違う値");
      }
    }
    return QIdentityProxyModel::data(index, role);
  }

  // The shading depends on step A as well, which the source model of B knows nothing of, so the
  // whole table is announced as changed. An empty table has no valid corner indices to announce.
  void Changed() {
    if (rowCount() > 0) {
      emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
  }

 private:
  const ShownStep& a_;
  const ShownStep& b_;
};

// The proxy is given references to a_ and b_, which are declared before it and so already exist
// when it is built.
StepsCompare::StepsCompare(SharedRecord record, NumberFormat format, std::int64_t current,
                           QWidget* parent)
    : QDialog(parent),
      record_(std::move(record)),
      format_(format),
      model_a_(new StepMatrixModel(this)),
      model_b_(new StepMatrixModel(this)),
      difference_(new DifferenceModel(a_, b_, this)) {
  setObjectName(QStringLiteral("StepsCompare"));
  setWindowTitle(QStringLiteral("手順を比べる"));
  setAccessibleName(QStringLiteral("手順を比べる"));
  difference_->setSourceModel(model_b_);

  const std::int64_t count = record_->StepCount();
  const auto field = [&](const char* name, const QString& accessible) {
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QLatin1String(name));
    spin->setAccessibleName(accessible);
    // The range stays 1 to 1 when the calculation has no steps, since a maximum of 0 would lie
    // below the minimum.
    spin->setRange(1, static_cast<int>(std::max<std::int64_t>(count, 1)));
    return spin;
  };
  field_a_ = field("CompareStepA", QStringLiteral("比べる手順 A"));
  field_b_ = field("CompareStepB", QStringLiteral("比べる手順 B"));
  auto* labelA = new QLabel(QStringLiteral("手順 &A:"), this);
  labelA->setBuddy(field_a_);
  auto* labelB = new QLabel(QStringLiteral("手順 &B:"), this);
  labelB->setBuddy(field_b_);
  auto* show = new QPushButton(QStringLiteral("比べる"), this);
  show->setObjectName(QStringLiteral("CompareShow"));
  show->setAccessibleName(QStringLiteral("手順 A と B を比べる"));
  show->setDefault(true);
  // The fields count steps from 1 and ShowSteps from 0, hence the - 1. Nothing is compared while a
  // number is being typed, because only the buttons are connected.
  connect(show, &QPushButton::clicked, this,
          [this] { ShowSteps(field_a_->value() - 1, field_b_->value() - 1); });
  auto* stage = new QPushButton(QStringLiteral("この段の前と後(&S)"), this);
  stage->setObjectName(QStringLiteral("CompareStage"));
  stage->setAccessibleName(QStringLiteral("手順 B の段の始めと終わりを比べる"));
  // The stage is taken from field B alone; A is then overwritten with the first step of that
  // stage.
  connect(stage, &QPushButton::clicked, this, [this] { ShowStage(field_b_->value() - 1); });

  const auto table = [this](const char* name, const QString& accessible,
                            QAbstractItemModel* model) {
    auto* view = new QTableView(this);
    view->setObjectName(QLatin1String(name));
    view->setAccessibleName(accessible);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // A number is one word: "1.11022302462516E-16" never wraps at its
    // point nor loses its exponent to an ellipsis; its column fits it.
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideNone);
    return view;
  };
  title_a_ = TextLabel("CompareTitleA", this);
  title_b_ = TextLabel("CompareTitleB", this);
  summary_ = TextLabel("CompareSummary", this);

  auto* fields = new QHBoxLayout;
  fields->addWidget(labelA);
  fields->addWidget(field_a_);
  fields->addWidget(labelB);
  fields->addWidget(field_b_);
  fields->addWidget(show);
  fields->addWidget(stage);
  fields->addStretch();
  table_a_ = table("CompareMatrixA", QStringLiteral("手順 A の行列"), model_a_);
  table_b_ = table("CompareMatrixB", QStringLiteral("手順 B の行列 (違う値に色)"), difference_);
  auto* side_a = new QVBoxLayout;
  side_a->addWidget(title_a_);
  side_a->addWidget(table_a_, 1);
  auto* side_b = new QVBoxLayout;
  side_b->addWidget(title_b_);
  side_b->addWidget(table_b_, 1);
  sides_ = new QBoxLayout(QBoxLayout::LeftToRight);
  sides_->addLayout(side_a, 1);
  sides_->addLayout(side_b, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(sides_, 1);
  layout->addWidget(summary_);

  // The steps go in before the window is fitted: FitWindow adds up column widths, and these are
  // set by the FitColumns calls inside Refresh.
  ShowStage(current);
  FitWindow();
}

StepsCompare::~StepsCompare() = default;

void StepsCompare::ShowStage(std::int64_t index) {
  // The first step of the stage becomes A and the last becomes B. In a stage of a single step both
  // are the same, and the summary then reports equal matrices.
  const StepRange stage = RangeOf(*record_, HandoutScope::kStage, index);
  ShowSteps(stage.first, stage.last);
}

void StepsCompare::ShowSteps(std::int64_t a, std::int64_t b) {
  const std::int64_t count = record_->StepCount();
  // With no steps the upper bound of the clamps below would be -1, under their lower bound, which
  // std::clamp does not allow.
  if (count == 0) return;
  // Out-of-range numbers are pulled to the nearest step: with 10 steps, -1 becomes 0 and 12
  // becomes 9. The result is written into the existing objects, so the pointers and references
  // held by the models stay good.
  ComputeStep(*record_, std::clamp<std::int64_t>(a, 0, count - 1), a_);
  ComputeStep(*record_, std::clamp<std::int64_t>(b, 0, count - 1), b_);
  Refresh();
}

// Each column as wide as its widest text (bold, as the changed entry is;
// for a large matrix, of the rows in view), never narrower than before.
void StepsCompare::FitColumns(QTableView& table) {
  const QAbstractItemModel& model = *table.model();
  const int rows = model.rowCount();
  // Bold text is the widest a cell can need in this font, so a column need not grow when the
  // highlight moves into it.
  QFont bold = table.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int margin =
      2 * table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 10;
  constexpr int kMeasuredWhole = 30;
  // Beyond 30 rows only those from the top visible row on are measured, up to 41 of them: with 100
  // rows and row 20 at the top, rows 20 to 60. rowAt gives -1 when no row lies there, which is
  // raised to 0.
  const int first = rows <= kMeasuredWhole ? 0 : std::max(table.rowAt(0), 0);
  const int last = rows <= kMeasuredWhole ? rows - 1 : std::min(rows - 1, first + 40);
  for (int c = 0; c < model.columnCount(); ++c) {
    int widest = metrics.horizontalAdvance(model.headerData(c, Qt::Horizontal).toString());
    for (int r = first; r <= last; ++r) {
      widest = std::max(widest, metrics.horizontalAdvance(model.index(r, c).data().toString()));
    }
    // Columns only grow, so they do not jump back and forth as steps change.
    if (table.columnWidth(c) < widest + margin) table.setColumnWidth(c, widest + margin);
  }
}

// Wide enough for both matrices side by side, up to six columns each,
// where the screen has room; where it has not, B goes under A, so that each
// has the window's width and the constant terms stay in view.
void StepsCompare::FitWindow() {
  // The width at which a table shows up to six columns without scrolling sideways. The vertical
  // scroll bar is counted whether or not it is showing, so that its appearance does not cover a
  // column.
  const auto needed = [](const QTableView& table) {
    int width = table.verticalHeader()->sizeHint().width() + 2 * table.frameWidth() +
                table.verticalScrollBar()->sizeHint().width();
    constexpr int kColumnsInView = 6;
    const int columns = std::min(table.model()->columnCount(), kColumnsInView);
    for (int c = 0; c < columns; ++c) width += table.columnWidth(c);
    return width;
  };
  const QMargins margins = layout()->contentsMargins();
  const int frame = margins.left() + margins.right();
  const int side_by_side = needed(*table_a_) + needed(*table_b_) + sides_->spacing() + frame;
  const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  // Nine tenths of the free screen width: 1728 pixels of 1920. Multiplying before dividing keeps
  // the integer arithmetic from losing the fraction.
  const int widest = room.width() * 9 / 10;
  if (side_by_side <= widest) {
    sides_->setDirection(QBoxLayout::LeftToRight);
    resize(std::max(900, side_by_side), 420);
  } else {
    sides_->setDirection(QBoxLayout::TopToBottom);
    // Stacked, the window needs only the wider of the two tables, still capped by the screen. The
    // height is 640 or nine tenths of the screen, whichever is less.
    resize(std::min(widest, std::max(needed(*table_a_), needed(*table_b_)) + frame),
           std::min(room.height() * 9 / 10, 640));
  }
}

void StepsCompare::Refresh() {
  // The models come first, because the proxy's signal, the column widths and the difference count
  // below are all read from them.
  model_a_->Show(&a_, format_);
  model_b_->Show(&b_, format_);
  difference_->Changed();
  FitColumns(*table_a_);
  FitColumns(*table_b_);
  // Writes back the steps actually computed, so a clamped number shows as the step it became.
  // Setting the value does not start another comparison, as the fields have no handler of their
  // own.
  field_a_->setValue(static_cast<int>(a_.index + 1));
  field_b_->setValue(static_cast<int>(b_.index + 1));
  title_a_->setText(QStringLiteral("A: ") + StepTitle(a_, record_->StepCount()));
  title_b_->setText(QStringLiteral("B: ") + StepTitle(b_, record_->StepCount()));
  const int differences = difference_->Differences();
  summary_->setText(differences == 0
                        ? QStringLiteral("A と B の行列は同じです。")
                        : QStringLiteral("B で A と違う値: %1 個 (緑)").arg(differences));
}
