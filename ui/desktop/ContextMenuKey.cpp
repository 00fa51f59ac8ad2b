/*
 * Filters the whole application's events for Shift+F10 and sends the focused control of one window
 * a keyboard context menu event instead.
 */
#include "desktop/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

ContextMenuKey::ContextMenuKey(QWidget& window) : QObject(&window), window_(window) {
  QApplication::instance()->installEventFilter(this);
}

// Where the Menu key puts the menu: at the control's cursor, or its middle.
bool ContextMenuKey::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto& key = *static_cast<QKeyEvent*>(event);
  // The modifiers must match exactly, so Ctrl+Shift+F10 passes through.
  if (key.key() != Qt::Key_F10 || key.modifiers() != Qt::ShiftModifier) return false;
  auto* control = qobject_cast<QWidget*>(watched);
  // The filter sees events for every object, so those for other windows or unfocused widgets go on
  // untouched.
  if (control == nullptr || control != QApplication::focusWidget() ||
      control->window() != &window_) {
    return false;
  }
  QPoint at = control->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  if (!control->rect().contains(at)) at = control->rect().center();
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, control->mapToGlobal(at));
  QApplication::sendEvent(control, &menu);
  // The key press stops here, whether or not the control took the menu event.
  return true;
}
