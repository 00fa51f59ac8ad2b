#pragma once

// The steps view's window on the desktop: the first time it opens, beside
// the form where the screen has room (WindowPlacement.h); after that where
// the user last left it, kept on a screen's available area; and above the
// form only while the user asks for it. Both are remembered in the settings
// (StepsView/Geometry, StepsView/StaysAboveForm).

#include <QObject>

class QCheckBox;
class QEvent;
class QWidget;

class StepsWindowPlace final : public QObject {
  Q_OBJECT

 public:
  // Watches `view`, a window whose parent widget is the form it belongs to.
  explicit StepsWindowPlace(QWidget& view);

  // The check box "本体の手前に表示", for the view's layout.
  QCheckBox* StaysAboveBox() const { return stays_above_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  void ApplyStaysAbove();
  void SaveGeometry() const;

  QWidget& view_;
  QCheckBox* stays_above_;
  bool placed_ = false;
};
