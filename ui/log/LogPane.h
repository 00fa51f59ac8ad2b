#pragma once

// The log pane: a plain-text pane that takes pastes and drops the user makes
// without freezing on one enormous line, and that gives such a line back whole
// when it is copied out.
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

class QMimeData;

class LogPane : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit LogPane(QWidget* parent = nullptr);

  // The pane's text as the user wrote it: continued lines joined.
  QString Text() const;

 signals:
  // "手順を表示" in the context menu, opened on paragraph `block`.
  void StepsRequested(int block);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Longest run of a pasted line that stays in one paragraph: short enough
// that laying it out takes a moment even without a single space in it.
inline constexpr qsizetype kLogPieceLength = 2000;
