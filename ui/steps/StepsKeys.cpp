/*
 * Event filters that sit in front of a widget and see a key before the widget does. One claims
 * keys from the shortcuts, one turns Enter into a commit and a call, and one sends Ctrl+Tab again
 * as a plain Tab. The last two are made by the free functions here as children of the widget they
 * watch, so Qt deletes them with it.
 */
#include "steps/StepsKeys.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

bool KeepsEditingKeys::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends ShortcutOverride before it tries shortcuts; accepting it makes the key arrive as an
  // ordinary KeyPress. The event is not swallowed here, so it still goes on to the widget.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        if (key->modifiers() == Qt::NoModifier) event->accept();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

namespace {

class EnterGoes final : public QObject {
 public:
  EnterGoes(QAbstractSpinBox* field, std::function<void()> go)
      : QObject(field), field_(field), go_(std::move(go)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Commits the typed text to the field's value first, as go_ may read that value.
        field_->interpretText();
        go_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QAbstractSpinBox* field_;
  std::function<void()> go_;
};

class CtrlTab final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || !(modifiers & Qt::ControlModifier)) return QObject::eventFilter(watched, event);
    // Shift+Tab can come as Backtab or as Tab with Shift; both go back.
    const bool back = key->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
    QKeyEvent plain(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    // The new event passes this filter again, but without Ctrl it falls through to the widget.
    QCoreApplication::sendEvent(watched, &plain);
    return true;
  }
};

}  // namespace

void CtrlTabLeaves(QWidget* widget) { widget->installEventFilter(new CtrlTab(widget)); }

void GoOnEnter(QAbstractSpinBox* field, std::function<void()> go) {
  field->installEventFilter(new EnterGoes(field, std::move(go)));
}
