#pragma once

// What a screen reader is told of the steps view beyond Qt's own widgets:
// the view is a window (not a filler pane), and its number format list is
// named by what it is, with the format chosen as its value (Qt's own combo
// box on Linux gives the current item as the name).

#include <QComboBox>

// A list whose accessible name is its accessibleName and whose value is the
// item chosen.
class NamedList final : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;
};

// Installs the interfaces for StepsView and NamedList; once is enough,
// again is harmless.
void InstallStepsAccessibility();
