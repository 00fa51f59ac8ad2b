#pragma once

// The text of an error box, in place of the box's label where it is longer
// than a line: it wraps at a space where it can and anywhere in a run too
// long for a line (the label would cut such a run at the box's edge), and it
// scrolls inside the box once it is taller than the screen leaves room for,
// so that the box and its OK button stay on the screen and the message stays
// whole.
//
// A line of the message is kept in paragraphs of at most kBoxPieceLength
// characters: the pane lays out only the paragraphs that show, so that a
// message of megabytes comes up at once.

#include <QPlainTextEdit>
#include <QString>
#include <QtGlobal>

class QMessageBox;

inline constexpr qsizetype kBoxPieceLength = 2000;

class BoxText : public QPlainTextEdit {
  Q_OBJECT

 public:
  // `highest`: the most pixels the text may take in height.
  BoxText(const QString& text, int highest, QWidget* parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  QString text_;
  int highest_;
};

// Puts a BoxText in place of the box's label where the text is longer than
// a line; the box's text stays as it was.
void FitBoxText(QMessageBox& box);
