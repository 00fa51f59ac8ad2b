#pragma once

// The text of a one-line entry too long to hand to a text entry widget, with
// its cursor, its selection and its undo history. Every operation costs at
// most a copy of the text; nothing is laid out, so a text of any length edits
// as quickly as memory moves.

#include <QString>
#include <QtGlobal>
#include <vector>

class LongLine {
 public:
  explicit LongLine(QString text = QString());

  const QString& Text() const { return text_; }
  qsizetype Cursor() const { return cursor_; }
  qsizetype Anchor() const { return anchor_; }
  bool HasSelection() const { return cursor_ != anchor_; }
  qsizetype SelectionStart() const { return std::min(cursor_, anchor_); }
  qsizetype SelectionEnd() const { return std::max(cursor_, anchor_); }
  QString SelectedText() const;

  // Moves the cursor to `position`, taking the selection along when
  // `extend`; never between the halves of a surrogate pair.
  void MoveTo(qsizetype position, bool extend);
  void MoveBy(int characters, bool extend);
  void SelectAll();

  // Replaces the selection (or inserts at the cursor) as one step of the
  // history; consecutive typed characters make one step together.
  void Insert(const QString& text, bool typed = false);
  // Deletes the selection, or the character after (`forward`) or before the
  // cursor.
  void Delete(bool forward);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();

 private:
  struct Edit {
    qsizetype at;
    QString removed;
    QString inserted;
    bool typed;
  };
  void Apply(const Edit& edit, bool forward);
  void Replace(qsizetype from, qsizetype to, const QString& text, bool typed);
  qsizetype Snapped(qsizetype position) const;

  QString text_;
  qsizetype cursor_;
  qsizetype anchor_;
  std::vector<Edit> undo_;
  std::vector<Edit> redo_;
};
