/*
 * Counts the characters each edit removes and trims the document in a later turn of the event
 * loop. Noted() adds to held_ and queues one Bound(), which moves the count to left_ when the undo
 * history is gone and calls Rebuild() when left_ grows too large.
 */
#include "log/LogHistory.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <algorithm>

LogHistory::LogHistory(QPlainTextEdit& pane) : QObject(&pane), pane_(pane) {
  connect(pane.document(), &QTextDocument::contentsChange, this,
          [this](int, int removed, int) { Noted(removed); });
}

void LogHistory::Noted(int removed) {
  if (pane_.document()->isUndoRedoEnabled()) held_ += removed;
  // Not inside the document's own change.
  if (bound_queued_) return;
  bound_queued_ = true;
  QTimer::singleShot(0, this, [this] { Bound(); });
}

void LogHistory::Bound() {
  bound_queued_ = false;
  QTextDocument& document = *pane_.document();
  const bool history = document.availableUndoSteps() > 0 || document.availableRedoSteps() > 0;
  if (history && held_ > kLogHistoryCharacters) document.clearUndoRedoStacks();
  if (document.availableUndoSteps() == 0 && document.availableRedoSteps() == 0) {
    left_ += held_;
    held_ = 0;
  }
  // The count includes the final paragraph end, hence less one. With a text of 50 million
  // characters the rebuild waits for more than 50 million left over, with a short one for more
  // than 20 million.
  const qsizetype length = document.characterCount() - 1;
  if (left_ > std::max(kLogHistoryCharacters, length)) Rebuild();
}

// The text with its paragraphs' formats, put back into the emptied document
// with the cursor and the scrolled position where they were.
void LogHistory::Rebuild() {
  QTextDocument& document = *pane_.document();
  const QTextCursor was = pane_.textCursor();
  const int anchor = was.anchor();
  const int position = was.position();
  const int scrolled = pane_.verticalScrollBar()->value();
  const QTextDocumentFragment shown(&document);
  const bool undo = document.isUndoRedoEnabled();
  // With undo off, Noted() does not count the characters clear() removes.
  document.setUndoRedoEnabled(false);
  document.clear();
  QTextCursor(&document).insertFragment(shown);
  document.setUndoRedoEnabled(undo);
  QTextCursor cursor(&document);
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  pane_.setTextCursor(cursor);
  pane_.verticalScrollBar()->setValue(scrolled);
  left_ = 0;
}
