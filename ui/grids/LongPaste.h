#pragma once

// Takes a paste too long for a cell editor straight into the cell. A text
// entry lays its whole text out at every change, about half a second per
// million characters, so a paste of 50 MB would hold the window for half a
// minute and take gigabytes; the cell itself holds and draws it at once.
// Covers the paste keys, the middle button and drops; the context menu's
// Paste stays the entry's own.

#include <functional>

#include <QObject>
#include <QString>
#include <QtGlobal>

class QLineEdit;

// Longest paste an editor takes itself: a few hundredths of a second.
inline constexpr qsizetype kLongestEditorPaste = 100'000;

class LongPaste : public QObject {
 public:
  // `commit` receives the editor's text with the paste in it, in place of the
  // editor's own insertion.
  LongPaste(QLineEdit& editor, std::function<void(const QString&)> commit);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Take(const QString& pasted);

  QLineEdit& editor_;
  std::function<void(const QString&)> commit_;
};
