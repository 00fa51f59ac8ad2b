#pragma once

// What the colours of the steps view's matrix mean: a swatch of each with
// its words, in the order of the marks' precedence (a cell shows the first
// that applies to it).

#include <QColor>
#include <QList>
#include <QWidget>

class Legend final : public QWidget {
  Q_OBJECT

 public:
  explicit Legend(QWidget* parent = nullptr);

  // The colours explained, for checking that none goes unexplained.
  QList<QColor> Colours() const;
};
