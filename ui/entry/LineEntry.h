#pragma once

// A one-line entry that takes a text of any length without holding the
// window: the count entry and the grids' cell editor.
//
// A text entry widget lays out its whole text at every change and draws all
// of it at every blink of the cursor: a second per two million characters,
// and a full core while a text of megabytes merely stands in it. Up to
// kLongestPlainEntry characters this is an ordinary entry, with every key,
// menu and undo of its own. A longer text is kept aside (LongLine) and only
// the part that shows is laid out and drawn; the usual keys move, select,
// type, delete, cut, copy, paste, undo and redo in it, and the context menu
// is the entry's own.
//
// Every paste (keys, menu, middle button, drop) drops one line end at its
// end, as a copied cell ends with one and the entry holds a single line.

#include <QLineEdit>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "entry/LongLine.h"

// Longest text the ordinary entry holds: laid out in a few hundredths of a
// second.
inline constexpr qsizetype kLongestPlainEntry = 100'000;

class LineEntry : public QLineEdit {
  Q_OBJECT

 public:
  explicit LineEntry(QWidget* parent = nullptr);

  // The whole text, however long (text() is only the ordinary entry's).
  QString Text() const;
  // Replaces the text and its history; the cursor goes to the end.
  void SetText(const QString& text);
  void SelectWholeText();
  bool HoldsLongText() const { return long_.has_value(); }

  // Where a paste that makes the text long goes in place of the entry, with
  // the whole text it gives: the cell editor hands it straight to its cell.
  void TakeLongPastesWith(std::function<void(const QString&)> take);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Paste(const QString& pasted);
  void PasteFromClipboard();
  // Puts `line` in place of the entry's text: kept aside when long, in the
  // ordinary entry otherwise (its history then kept for an undo past it).
  void Show(LongLine line);
  bool UndoPastShortText();
  bool RedoPastShortText();
  bool LongKey(QKeyEvent& event);
  void CopyLong(bool cut);
  qsizetype PositionAt(int x) const;
  void KeepCursorVisible();
  QRect TextRect() const;

  std::optional<LongLine> long_;
  // The history of a long text that became short by an edit.
  std::optional<LongLine> shortened_;
  // First character of the long text that shows.
  qsizetype scroll_ = 0;
  std::function<void(const QString&)> take_long_paste_;
};
