#pragma once

// What a screen reader is told of the steps view beyond Qt's own widgets:
// the view is a window (not a filler pane), its number format list is named
// by what it is, with the format chosen as its value (Qt's own combo box on
// Linux gives the current item as the name), and each move is announced.

#include <QComboBox>
#include <QLabel>

// A list whose accessible name is its accessibleName and whose value is the
// item chosen.
class NamedList final : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;
};

// Says a text to a screen reader without showing it: a label of a pixel,
// with the role of an alert, that appears anew with each text (a screen
// reader speaks an alert as it appears), its name the text.
class Announcer final : public QLabel {
  Q_OBJECT

 public:
  explicit Announcer(QWidget* parent);
  void Say(const QString& text);
};

// Installs the interfaces for StepsView, NamedList and Announcer; once is
// enough, again is harmless.
void InstallStepsAccessibility();
