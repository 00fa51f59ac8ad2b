#pragma once

// The log's find bar, along the bottom of the pane: the text sought, the
// previous and next match, how many there are and which one is selected,
// and a note when the search went round the end. Ctrl+F opens it, F3 and
// Shift+F3 go to the next and previous match, Return and Shift+Return too
// in the text, Escape closes it.

#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QLineEdit;

class LogFindBar final : public QWidget {
  Q_OBJECT

 public:
  explicit LogFindBar(QWidget* parent);

  QString Text() const;
  // Focuses the text, all of it selected, `text` in it where not empty.
  void Open(const QString& text);
  // `index` from 1 of `count` matches; `wrapped` where the search went
  // round the start or the end (`backward`: round the start).
  void ShowResult(std::int64_t index, std::int64_t count, bool wrapped, bool backward);

 signals:
  // The text changed: the match from the selection on is to be shown.
  void TextEdited();
  void NextRequested();
  void PreviousRequested();
  void Closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* text_;
  QLabel* count_;
  QLabel* note_;
};
