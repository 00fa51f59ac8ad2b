#pragma once

// Keeps what the log's document holds for undo within bounds.
//
// The document keeps every removed character for its undo history, and
// keeps it even after the history is dropped (a calculation drops it), so
// that a trace deleted again and again would take another copy of itself
// each time. The history holds at most kLogHistoryCharacters removed
// characters: an edit past that drops it. Once the characters held for
// histories that are gone outweigh the log itself, the document is rebuilt
// from what it shows, which releases them.

#include <QObject>
#include <QtGlobal>

class QPlainTextEdit;

inline constexpr qsizetype kLogHistoryCharacters = 20'000'000;

class LogHistory : public QObject {
 public:
  explicit LogHistory(QPlainTextEdit& pane);

 private:
  void Noted(int removed);
  void Bound();
  void Rebuild();

  QPlainTextEdit& pane_;
  // Removed characters the present history may hold.
  qsizetype held_ = 0;
  // Removed characters of histories gone, still in the document.
  qsizetype left_ = 0;
  bool bound_queued_ = false;
};
