#pragma once

// Keys of the steps view's fields. The view moves with the arrow keys,
// Page Up / Page Down, Home and End wherever the focus is, except in a field
// that edits with them; there they edit. Enter in a go-to field goes.

#include <QObject>
#include <functional>

class QAbstractSpinBox;
class QWidget;

// Claims the moving keys for a field that edits with them (a spin box, a
// list), so that there they step the field rather than move the view.
class KeepsEditingKeys final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Ctrl+Tab and Ctrl+Shift+Tab in `widget` move the focus on as Tab and
// Shift+Tab do (in a table, by default they do nothing).
void CtrlTabLeaves(QWidget* widget);

// Enter or Return in `field` takes what is typed and calls `go`.
void GoOnEnter(QAbstractSpinBox* field, std::function<void()> go);
