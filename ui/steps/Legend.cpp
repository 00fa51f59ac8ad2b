/*
 * Builds a grid of coloured labels from one table and can report the colours on show. The
 * constructor turns each table entry into a label and also stores the colour on it as a property.
 * Colours() finds the labels again by object name, so the name and the property key must stay the
 * same in both places.
 */
#include "steps/Legend.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>

#include "steps/StepColours.h"

namespace {

struct Entry {
  const QColor& colour;
  const char* words;
};

// Same order as the background tests in StepMatrixModel::data; a shade added or moved there needs
// the same change here.
const Entry kEntries[] = {
    {step_colours::kChanged, "変わった値"},
    {step_colours::kFailed, "失敗したところ"},
    {step_colours::kRoundedZero, "丸めで 0 (正確には 0 でない)"},
    {step_colours::kResidue, "丸めの残り (正確には 0)"},
    {step_colours::kDivisor, "del の割る数"},
    {step_colours::kPivotElement, "ピボット"},
    {step_colours::kPivotRow, "ピボットの式"},
    {step_colours::kMemberRow, "対象の式"},
};

constexpr int kPerRow = 4;

}  // namespace

Legend::Legend(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Legend"));
  setAccessibleName(QStringLiteral("色の意味"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(12);
  layout->setVerticalSpacing(2);
  int index = 0;
  for (const Entry& entry : kEntries) {
    auto* swatch = new QLabel(QString::fromUtf8(entry.words), this);
    swatch->setObjectName(QStringLiteral("LegendEntry"));
    swatch->setProperty("colour", entry.colour);
    // Dark text on the light shade, as in the matrix; a palette, not a style
    // sheet, which would cost every repaint of the view.
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, entry.colour);
    palette.setColor(QPalette::WindowText, Qt::black);
    swatch->setPalette(palette);
    swatch->setAutoFillBackground(true);
    swatch->setMargin(1);
    swatch->setIndent(6);
    // Fills row by row: with four to a row, index 5 lands in row 1, column 1.
    layout->addWidget(swatch, index / kPerRow, index % kPerRow);
    ++index;
  }
}

QList<QColor> Legend::Colours() const {
  QList<QColor> colours;
  for (const QLabel* swatch : findChildren<QLabel*>(QStringLiteral("LegendEntry"))) {
    colours << swatch->property("colour").value<QColor>();
  }
  return colours;
}
