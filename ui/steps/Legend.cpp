#include "steps/Legend.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>

#include "steps/CellMarks.h"

namespace {

// Every shade of the matrix, the strongest first.
constexpr Shade kShades[] = {Shade::kChanged,  Shade::kFailed,   Shade::kRoundedZero,
                             Shade::kResidue,  Shade::kDivisor,  Shade::kPivotElement,
                             Shade::kPivotRow, Shade::kMemberRow};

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
  for (const Shade shade : kShades) {
    auto* swatch = new QLabel(ShadeWords(shade), this);
    swatch->setObjectName(QStringLiteral("LegendEntry"));
    swatch->setProperty("colour", ShadeColour(shade));
    // Dark text on the light shade, as in the matrix; a palette, not a style
    // sheet, which would cost every repaint of the view.
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ShadeColour(shade));
    palette.setColor(QPalette::WindowText, Qt::black);
    swatch->setPalette(palette);
    swatch->setAutoFillBackground(true);
    swatch->setMargin(1);
    swatch->setIndent(6);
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
