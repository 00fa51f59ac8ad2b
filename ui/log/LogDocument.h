#pragma once

// The log's text and its edits: the line store (log/LogLines.h) is what the
// user edits, a key at a time, and an edit takes out and puts in only the
// lines it touches. Undo keeps those lines as they were, so that an edit
// costs memory in proportion to the lines it changed, never a copy of the
// whole log.
//
// Each line keeps the trace line that wrote it through edits: a line all of
// whose text an edit replaced or emptied is nobody's; a line end typed into
// a trace line leaves the line with the part that holds more of its text;
// undo gives every line back its own.

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "log/LogLines.h"

// Characters (UTF-16 units) of removed text the undo history holds at most:
// the oldest edits are forgotten beyond it.
inline constexpr qsizetype kLogHistoryCharacters = 20'000'000;

// Where a calculation's lines stop because the log is full.
inline constexpr std::string_view kLogFullNote =
    "（ログが一杯になったため、ここから後の行は書いていません）";

// The first line of a log whose oldest calculations gave way to a new one.
inline constexpr std::string_view kLogTrimmedNote =
    "（ログが一杯になったため、前の計算のログを消しました）";

class LogDocument {
 public:
  const LogLines& Lines() const { return lines_; }
  // For a writer appending lines at the end, once it has ended the history.
  LogLines& Lines() { return lines_; }

  // Replaces the text between `from` and `to` with `text` (its line ends:
  // LF, CR, CRLF and a text field's separators) and returns the position
  // after it. Text typed a key at a time right after the text typed before
  // is undone with it.
  std::int64_t Replace(std::int64_t from, std::int64_t to, QStringView text, bool typed = false);

  // The selection to show after undoing or redoing: where the text that came
  // back starts and ends.
  struct Span {
    std::int64_t from;
    std::int64_t to;
  };
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::optional<Span> Undo();
  std::optional<Span> Redo();
  // The text the next undo (or redo) will take out, before it runs.
  std::optional<Span> Next(bool redo) const;
  // Removed characters the history holds now.
  qsizetype HistoryCharacters() const { return history_units_; }

  // The whole text replaced, nobody's, without a history.
  void Assign(QStringView text);
  // One empty line, the memory of the text and of its history given back.
  void Clear();
  // Nothing before now can be undone: a calculation ends the history, as
  // it writes into the log.
  void ForgetHistory();
  // Takes out the lines up to the end of the oldest calculation other than
  // `keep` (and the note that the log was full, where it ended with one),
  // with a note at the top that they went. Returns the UTF-16 units
  // taken out (the note's put in counted against them), or nothing where
  // there is no such calculation.
  std::optional<std::int64_t> DropOldestCalculation(std::int64_t keep);

 private:
  struct Edit {
    // Lines [first, first + count) hold what the edit put in; `lines` is
    // what they were before it.
    std::int64_t first;
    std::int64_t count;
    LogLineSet lines;
    // Where the edit was, in the whole text, and how much it took and put.
    std::int64_t from;
    std::int64_t removed;
    std::int64_t added;
    bool typed;
    qsizetype units;
  };
  // Runs `edit` backwards: the lines come back, and the edit that undoes
  // it is returned.
  Edit Reverse(Edit edit);
  // Reverses the last edit of `done` and keeps its reverse in `undone`.
  std::optional<Span> Step(std::deque<Edit>& done, std::deque<Edit>& undone);
  void Remember(Edit edit);
  void Bound();

  LogLines lines_;
  std::deque<Edit> undo_;
  std::deque<Edit> redo_;
  qsizetype history_units_ = 0;
};
