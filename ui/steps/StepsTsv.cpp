#include "steps/StepsTsv.h"

#include <QStringList>
#include <cmath>

#include "grids/CellBlockText.h"
#include "steps/StepTexts.h"

namespace {

// The number text writes the zero of either sign as "0"; a copy that must
// read back as the stored double keeps the sign.
QString Exact(const ShownStep& step, int row, int column, NumberFormat format) {
  const double value = column > step.Count() ? step.store.oya[row] : step.store.keisuu[column][row];
  if (value == 0 && std::signbit(value) && format != NumberFormat::kHex)
    return QStringLiteral("-0");
  return CellText(step, row, column, format);
}

}  // namespace

QString MatrixTsv(const ShownStep& step, NumberFormat format) {
  // The log's 15 digits do not tell every two doubles apart.
  const NumberFormat exact =
      format == NumberFormat::kHex ? NumberFormat::kHex : NumberFormat::kSeventeenDigits;
  const int n = step.Count();
  grid::CellBlock block;
  QStringList header{QString()};
  for (int c = 1; c <= n; ++c) header << QStringLiteral("x%1").arg(c);
  header << QStringLiteral("定数項");
  block << header;
  for (int r = 1; r <= n; ++r) {
    QStringList row{QStringLiteral("式%1").arg(r)};
    for (int c = 1; c <= n + 1; ++c) row << Exact(step, r, c, exact);
    block << row;
  }
  return grid::BlockToText(block);
}
