#pragma once

// Gives the keyboard back after a modal window (a box, a file dialog): the
// window that was active is activated again and the control that had the
// focus takes it back, so that the next key typed reaches it and not a
// dialog's hidden field. A desktop's window manager usually does the first
// but not always (and not on every platform); the second is the program's
// to do, as a cell editor or a control may have gone meanwhile.

#include <QPointer>
#include <QWidget>

class FocusReturn {
 public:
  FocusReturn();
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};
