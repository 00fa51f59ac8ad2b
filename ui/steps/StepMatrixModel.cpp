#include "steps/StepMatrixModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <utility>

#include "steps/ExactTexts.h"
#include "steps/StepTexts.h"

namespace {

const QColor kPivotShade(0xDD, 0xEB, 0xF7);
const QColor kMemberShade(0xFC, 0xE9, 0xD9);
const QColor kChanged(0xFF, 0xD9, 0x66);
const QColor kFailed(0xF4, 0xB0, 0xB0);
// Exactly 0 where the 64-bit value is a residue of rounding.
const QColor kResidue(0xD9, 0xC6, 0xF2);

}  // namespace

StepMatrixModel::StepMatrixModel(QObject* parent) : QAbstractTableModel(parent) {}

void StepMatrixModel::Show(const ShownStep* step, NumberFormat format) {
  const int count = step ? step->Count() : 0;
  format_ = format;
  if (count != count_) {
    beginResetModel();
    step_ = step;
    count_ = count;
    endResetModel();
    return;
  }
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
  if (count_ > 0) emit dataChanged(index(0, 0), index(count_ - 1, count_));
}

std::optional<std::pair<int, int>> StepMatrixModel::ChangedCell() const {
  if (!step_) return std::nullopt;
  const solver::StepPlace& place = step_->place;
  // A failed division points at its zero divisor.
  const bool zero = step_->failure && step_->failure->kind != solver::FailureKind::kOverflow &&
                    step_->failure->kind != solver::FailureKind::kConversion;
  switch (place.kind) {
    case solver::StepKind::kPair:
      if (step_->failure) return std::pair{place.member - 1, place.i - 1};
      return std::nullopt;
    case solver::StepKind::kUpdate:
      return std::pair{place.member - 1, place.k - 1};
    case solver::StepKind::kConstant:
      return std::pair{place.member - 1, count_};
    case solver::StepKind::kAnswer:
      return std::pair{place.row - 1, zero ? place.row - 1 : count_};
    default:
      return std::nullopt;
  }
}

StepMatrixModel::Mark StepMatrixModel::RowMark(int row) const {
  if (!step_) return Mark::kNone;
  const solver::StepPlace& place = step_->place;
  const int equation = row + 1;
  if (place.kind == solver::StepKind::kAnswer) {
    return equation == place.row ? Mark::kMember : Mark::kNone;
  }
  if (place.i == 0) return Mark::kNone;
  if (equation == place.i) return Mark::kPivot;
  if (equation == place.member) return Mark::kMember;
  return Mark::kNone;
}

int StepMatrixModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

int StepMatrixModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || count_ == 0 ? 0 : count_ + 1;
}

QVariant StepMatrixModel::data(const QModelIndex& index, int role) const {
  if (!step_ || !index.isValid()) return {};
  const bool changed = ChangedCell() == std::pair{index.row(), index.column()};
  const int row = index.row() + 1;
  const int column = index.column() + 1;
  // A snapshot as far as the exact side has come; held for this call alone.
  const auto exact = record_ ? record_->Exact().Latest() : nullptr;
  const bool residue = exact && IsResidueCell(*step_, *exact, row, column);
  switch (role) {
    case Qt::DisplayRole:
      if (exact && exact_in_matrix_) {
        const QString value = ExactCellText(*step_, *exact, row, column, exact_fractions_);
        if (!value.isEmpty()) return CellText(*step_, row, column, format_) + u'\n' + value;
      }
      return CellText(*step_, row, column, format_);
    case Qt::ToolTipRole:
      if (exact) return ExactCellToolTip(*step_, *exact, row, column);
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      if (changed) return QBrush(step_->failure ? kFailed : kChanged);
      if (residue) return QBrush(kResidue);
      switch (RowMark(index.row())) {
        case Mark::kPivot:
          return QBrush(kPivotShade);
        case Mark::kMember:
          return QBrush(kMemberShade);
        case Mark::kNone:
          return {};
      }
      return {};
    case Qt::ForegroundRole:
      // The shades are light: dark text stays readable on them in any theme.
      return changed || residue || RowMark(index.row()) != Mark::kNone ? QBrush(Qt::black)
                                                                       : QVariant();
    case Qt::FontRole:
      if (changed) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::AccessibleDescriptionRole:
      if (changed && residue) return QStringLiteral("変更された値、正確には 0 (丸めの残り)");
      if (changed) return QStringLiteral("変更された値");
      if (residue) return QStringLiteral("正確には 0 (丸めの残り)");
      return {};
    default:
      return {};
  }
}

QVariant StepMatrixModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) {
    return section < count_ ? QStringLiteral("x%1").arg(section + 1) : QStringLiteral("定数項");
  }
  switch (RowMark(section)) {
    case Mark::kPivot:
      return QStringLiteral("式%1 ピボット").arg(section + 1);
    case Mark::kMember:
      return QStringLiteral("式%1 対象").arg(section + 1);
    case Mark::kNone:
      break;
  }
  return QStringLiteral("式%1").arg(section + 1);
}
