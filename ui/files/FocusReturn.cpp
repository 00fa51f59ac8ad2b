#include "files/FocusReturn.h"

#include <QApplication>

FocusReturn::FocusReturn()
    : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn() {
  if (window_ == nullptr || !window_->isVisible()) return;
  // Another modal window still up (a box that opened this one) keeps the
  // keyboard.
  if (QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != window_)
    return;
  // A completion list left open by the dialog would take every key and the
  // first click, and a grab left behind every key.
  for (int open = 0; open < 8 && QApplication::activePopupWidget() != nullptr; ++open) {
    QApplication::activePopupWidget()->close();
  }
  if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  window_->activateWindow();
  if (focus_ != nullptr && focus_->isVisible() && window_->isAncestorOf(focus_)) {
    focus_->setFocus(Qt::ActiveWindowFocusReason);
  }
}
