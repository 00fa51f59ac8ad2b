#pragma once

// Shift+F10 opens the context menu of the control with the focus, as the
// Menu key does: the platform gives the Menu key its menu, not Shift+F10.

#include <QObject>

class QWidget;

class ContextMenuKey : public QObject {
 public:
  // For the controls of `window`, for as long as it lives.
  explicit ContextMenuKey(QWidget& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
};
