/*
 * Presents one step of the elimination to Qt's item views as an augmented matrix of N rows and N +
 * 1 columns. Show swaps in the step, and SetExact the record whose exact results go beside it;
 * both keep what they are given and signal the views, which then call data and headerData. Texts,
 * shades and marks are worked out afresh in those calls from the step and the newest exact
 * snapshot. The equation count is kept apart from the step, because it decides between a reset and
 * a plain repaint.
 */
#include "steps/StepMatrixModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <utility>

#include "steps/CellMarks.h"
#include "steps/ExactTexts.h"
#include "steps/StepTexts.h"

StepMatrixModel::StepMatrixModel(QObject* parent) : QAbstractTableModel(parent) {}

void StepMatrixModel::Show(const ShownStep* step, NumberFormat format) {
  const int count = step ? step->Count() : 0;
  format_ = format;
  // A change of size alters the rows and columns themselves, so the step and the count are swapped
  // together inside a reset. The reset already makes views read everything again, hence the early
  // return.
  if (count != count_) {
    beginResetModel();
    step_ = step;
    count_ = count;
    endResetModel();
    return;
  }
  // At the same size the views keep their scroll position and column widths. The last column is
  // count_, not count_ - 1, because of the constant terms. The row headers are signalled too,
  // since they name the pivot and member equations, which move from step to step.
  step_ = step;
  if (count_ > 0) {
    emit dataChanged(index(0, 0), index(count_ - 1, count_));
    emit headerDataChanged(Qt::Vertical, 0, count_ - 1);
  }
}

void StepMatrixModel::SetExact(SharedRecord record, bool in_matrix, bool fractions) {
  record_ = std::move(record);
  exact_in_matrix_ = in_matrix;
  exact_fractions_ = fractions;
  // Only cell contents depend on these settings, so neither a reset nor a header signal is needed.
  if (count_ > 0) emit dataChanged(index(0, 0), index(count_ - 1, count_));
}

std::optional<std::pair<int, int>> StepMatrixModel::ChangedCell() const {
  if (!step_) return std::nullopt;
  return ChangedCellOf(*step_);
}

int StepMatrixModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

int StepMatrixModel::columnCount(const QModelIndex& parent) const {
  // With no equations the constant column goes as well; otherwise an empty model would still have
  // one column.
  return parent.isValid() || count_ == 0 ? 0 : count_ + 1;
}

QVariant StepMatrixModel::data(const QModelIndex& index, int role) const {
  if (!step_ || !index.isValid()) return {};
  // An empty optional compares unequal to every pair, so a step that changed nothing highlights no
  // cell. The pair is 0-based like the index, while row and column below are 1-based like the
  // equations.
  const bool changed = ChangedCell() == std::pair{index.row(), index.column()};
  const int row = index.row() + 1;
  const int column = index.column() + 1;
  // The exact marks cost a look at the exact side: only the roles that show
  // them ask (the shade looks for itself).
  const bool marked = role == Qt::ForegroundRole || role == Qt::AccessibleDescriptionRole;
  // A snapshot as far as the exact side has come; held for this call alone.
  const auto exact = record_ ? record_->Exact().Latest() : nullptr;
  const bool residue = marked && exact && IsResidueCell(*step_, *exact, row, column);
  const bool rounded_zero = marked && exact && IsRoundedZeroCell(*step_, *exact, row, column);
  const CellMark mark = CellMarkOf(*step_, index.row(), index.column());
  const RowMark row_mark = RowMarkOf(*step_, index.row());
  switch (role) {
    case Qt::DisplayRole:
      // An empty exact text falls through to the plain text, so a cell never ends in a blank
      // second line.
      if (exact && exact_in_matrix_) {
        const QString value = ExactCellText(*step_, *exact, row, column, exact_fractions_);
        if (!value.isEmpty()) return CellText(*step_, row, column, format_) + u'\n' + value;
      }
      return CellText(*step_, row, column, format_);
    case Qt::ToolTipRole: {
      QStringList tip;
      if (mark == CellMark::kPivot) {
        tip << QStringLiteral("ピボット: この段で del の割られる数 (式%1 の x%1 の係数)")
                   .arg(step_->place.i);
      } else if (mark == CellMark::kDivisor) {
        tip << QStringLiteral("del の割る数: 対象の式%1 の x%2 の係数")
                   .arg(step_->place.member)
                   .arg(step_->place.i);
      }
      if (exact) tip << ExactCellToolTip(*step_, *exact, row, column);
      // An invalid QVariant, not an empty string, is how a model says it has nothing for a role.
      return tip.isEmpty() ? QVariant() : QVariant(tip.join(u'\n'));
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
      const Shade shade = ShadeOf(*step_, exact.get(), index.row(), index.column());
      return shade == Shade::kNone ? QVariant() : QVariant(QBrush(ShadeColour(shade)));
    }
    case Qt::ForegroundRole:
      // The shades are light: dark text stays readable on them in any theme.
      return changed || residue || rounded_zero || row_mark != RowMark::kNone ? QBrush(Qt::black)
                                                                              : QVariant();
    case Qt::FontRole:
      if (changed) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::AccessibleDescriptionRole: {
      // What the colours tell a sighted user, in the same order.
      QStringList marks;
      if (changed) {
        marks << (step_->failure ? QStringLiteral("失敗したところ")
                                 : QStringLiteral("変更された値"));
      }
      if (mark == CellMark::kPivot) marks << QStringLiteral("ピボット");
      if (mark == CellMark::kDivisor) marks << QStringLiteral("del の割る数");
      if (residue) marks << QStringLiteral("正確には 0 (丸めの残り)");
      if (rounded_zero) marks << QStringLiteral("正確には 0 ではない (丸めで 0 になった)");
      return marks.isEmpty() ? QVariant() : QVariant(marks.join(QStringLiteral("、")));
    }
    default:
      return {};
  }
}

QVariant StepMatrixModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) {
    // Sections 0 to N - 1 are the variables and section N the constant terms: with N = 3, section
    // 2 is x3 and section 3 is 定数項.
    return section < count_ ? QStringLiteral("x%1").arg(section + 1) : QStringLiteral("定数項");
  }
  // Without a step the row mark counts as none, so the header falls through to the plain equation
  // name.
  switch (step_ ? RowMarkOf(*step_, section) : RowMark::kNone) {
    case RowMark::kPivot:
      return QStringLiteral("式%1 ピボット").arg(section + 1);
    case RowMark::kMember:
      return QStringLiteral("式%1 対象").arg(section + 1);
    case RowMark::kNone:
      break;
  }
  return QStringLiteral("式%1").arg(section + 1);
}
