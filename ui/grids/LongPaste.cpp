/*
 * Watches a line editor's events and, when a paste key, middle click or drop brings a text over
 * the limit, hands the finished text to a callback in place of the editor's own insertion. A true
 * result from the filter stops the event; with false the editor handles it as usual.
 */
#include "grids/LongPaste.h"

#include <utility>

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

// The editor is also the parent, so this filter is deleted with the editor it refers to.
LongPaste::LongPaste(QLineEdit& editor, std::function<void(const QString&)> commit)
    : QObject(&editor), editor_(editor), commit_(std::move(commit)) {
  editor.installEventFilter(this);
}

bool LongPaste::Take(const QString& pasted) {
  if (pasted.size() <= kLongestEditorPaste || editor_.isReadOnly()) return false;
  QString text = editor_.text();
  const qsizetype at = editor_.hasSelectedText() ? editor_.selectionStart() : editor_.cursorPosition();
  // Without a selection the replaced length is 0 and this is a plain insertion. Pasting X over
  // "bc" in "abcd" gives "aXd".
  text.replace(at, editor_.selectedText().size(), pasted);
  commit_(text);
  return true;
}

bool LongPaste::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &editor_) return false;
  QClipboard& clipboard = *QGuiApplication::clipboard();
  switch (event->type()) {
    case QEvent::KeyPress:
      return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
             Take(clipboard.text(QClipboard::Clipboard));
    case QEvent::MouseButtonRelease: {
      const auto& release = *static_cast<QMouseEvent*>(event);
      if (release.button() != Qt::MiddleButton || !clipboard.supportsSelection()) return false;
      const QString pasted = clipboard.text(QClipboard::Selection);
      // Tested before the cursor moves, so that a short paste finds the editor's selection and
      // cursor as they were.
      if (pasted.size() <= kLongestEditorPaste) return false;
      editor_.deselect();
      editor_.setCursorPosition(editor_.cursorPositionAt(release.position().toPoint()));
      return Take(pasted);
    }
    case QEvent::Drop: {
      const QMimeData* dropped = static_cast<QDropEvent*>(event)->mimeData();
      if (dropped == nullptr || !dropped->hasText()) return false;
      const QString pasted = dropped->text();
      if (pasted.size() <= kLongestEditorPaste) return false;
      editor_.deselect();
      editor_.setCursorPosition(
          editor_.cursorPositionAt(static_cast<QDropEvent*>(event)->position().toPoint()));
      return Take(pasted);
    }
    default:
      return false;
  }
}
