/*
 * Draws one stage of the attribution as a grid of shaded cells and puts its largest entry into
 * words. Show stores the diagnosis and stage, refreshes the description and tooltip from Summary,
 * and asks for a repaint. Summary and paintEvent read the same stored state, and both check HasMap
 * before they look up a cell.
 */
#include "steps/ErrorMap.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Shares below this are no more than a double's own rounding of an answer.
constexpr double kFaintestExponent = -17;

QColor CellColour(float share) {
  // Written as a negation so that NaN turns white along with zero and negatives, before the
  // logarithm sees them.
  if (!(share > 0)) return QColor(Qt::white);
  // Maps the exponent -17 to 0 and 0 to 1, clamping beyond both ends: a share of 1 gives the full
  // red, and one of 10^-8.5 lies halfway.
  const double t = std::clamp(
      (std::log10(static_cast<double>(share)) - kFaintestExponent) / -kFaintestExponent, 0.0, 1.0);
  // White to a deep red.
  return QColor::fromRgbF(1.0F, static_cast<float>(1.0 - 0.85 * t),
                          static_cast<float>(1.0 - 0.85 * t));
}

// Takes the attribution's own column numbers, not the drawn order: for n = 3, 0 is the constant
// term, 1 to 3 are coefficients and 4 is del.
QString ColumnName(int column, int n) {
  if (column == 0) return QStringLiteral("定数項");
  if (column == n + 1) return QStringLiteral("del");
  return QStringLiteral("x%1 の係数").arg(column);
}

}  // namespace

ErrorMap::ErrorMap(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ErrorMap"));
  setAccessibleName(QStringLiteral("誤差が入った場所の図"));
  setMinimumHeight(60);
}

void ErrorMap::Show(std::shared_ptr<const exact::AnswerDiagnosis> diagnosis, int stage) {
  diagnosis_ = std::move(diagnosis);
  stage_ = stage;
  // Summary reads the members, so they must be set first.
  setAccessibleDescription(Summary());
  setToolTip(Summary());
  update();
}

bool ErrorMap::HasMap() const {
  return diagnosis_ && diagnosis_->method.end == exact::AttributionEnd::kComplete && stage_ >= 1 &&
         stage_ <= diagnosis_->method.n + 1;
}

QString ErrorMap::Summary() const {
  if (!HasMap()) return QStringLiteral("誤差の図はありません");
  const exact::RoundingAttribution& map = diagnosis_->method;
  const int n = map.n;
  float largest = 0;
  int member = 0;
  int column = 0;
  for (int r = 1; r <= n; ++r) {
    for (int c = 0; c <= n + 1; ++c) {
      // The strict comparison keeps the first of equal cells and leaves `largest` at 0 when
      // nothing entered, which the check below relies on.
      if (map.EnteredAt(stage_, r, c) > largest) {
        largest = map.EnteredAt(stage_, r, c);
        member = r;
        column = c;
      }
    }
  }
  const QString stage =
      stage_ <= n ? QStringLiteral("段 %1").arg(stage_) : QStringLiteral("答えの割り算");
  if (largest == 0) return QStringLiteral("%1: 丸めによる誤差は入っていません").arg(stage);
  return QStringLiteral("%1: 最も大きいのは式 %2 の%3 (答えの %4 倍)")
      .arg(stage)
      .arg(member)
      .arg(stage_ <= n ? ColumnName(column, n) : QStringLiteral("答え"))
      .arg(QString::number(static_cast<double>(largest), 'g', 3));
}

QSize ErrorMap::sizeHint() const { return {320, 120}; }

void ErrorMap::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (!HasMap()) return;
  const exact::RoundingAttribution& map = diagnosis_->method;
  const int n = map.n;
  const int columns = n + 2;
  const double width = static_cast<double>(rect().width()) / columns;
  const double height = static_cast<double>(rect().height()) / n;
  // As the matrix shows them: x1..xN, the constant term, then del.
  const auto value_column = [n](int shown) {
    // For n = 3 the drawn positions 0 to 4 read columns 1, 2, 3, 0 and 4.
    return shown < n ? shown + 1 : shown == n ? 0 : n + 1;
  };
  for (int r = 1; r <= n; ++r) {
    for (int shown = 0; shown < columns; ++shown) {
      const QRectF cell(shown * width, (r - 1) * height, width, height);
      painter.fillRect(cell, CellColour(map.EnteredAt(stage_, r, value_column(shown))));
    }
  }
  // The pivot equation's row is what the stage divides by, not what it changes.
  if (stage_ <= n) {
    // Drawn after the cells, which would otherwise cover it; one pixel less in width keeps the
    // right edge inside the widget.
    painter.setPen(palette().windowText().color());
    painter.drawRect(QRectF(0, (stage_ - 1) * height, columns * width - 1, height));
  }
}
