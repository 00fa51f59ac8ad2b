#pragma once

// The log while the user edits it: a plain-text pane that takes pastes and
// drops the user makes without freezing on one enormous line, and that gives
// such a line back whole when it is copied out. The log pane hands its text
// to one at the first edit and takes it back at the next calculation.
//
// The pane lays out a paragraph in full whenever any of it shows, so a pasted
// line of megabytes without a line end would hold the window for minutes, and
// every calculation after it as well. A pasted line longer than a piece is
// therefore kept as several paragraphs; a paragraph that only continues the
// line before it is marked as such, and copying joins it back, so the
// user's text goes in and comes out unchanged, and on screen the line still
// wraps at the pane's width.

#include <QPlainTextEdit>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

#include "log/LogLines.h"


class QMenu;
class QMimeData;
class QTextBlock;

class LogEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit LogEditor(QWidget* parent = nullptr);

  // The pane's text as the user wrote it: continued lines joined.
  QString Text() const;
  // Replaces the text with `lines`, without undo, one paragraph to a line
  // and a line longer than a piece in pieces, each paragraph's user state the
  // index of its line. Returns where, in the whole text of `lines`, it put
  // the breaks between pieces.
  std::vector<std::int64_t> Load(const LogLines& lines);
  // Puts `source` in at the text cursor, as a paste does.
  void Paste(const QMimeData* source) { insertFromMimeData(source); }
  // Whether paragraph `block` only continues the line before it.
  static bool ContinuesLine(const QTextBlock& block);
  // Marks paragraph `block` as the continuation of the line before it.
  static void MarkContinued(QTextBlock block);

 signals:
  // The context menu, opened on paragraph `block`, for the log pane to
  // complete.
  void MenuOpening(QMenu* menu, int block);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;
};

