/*
 * Holds a text and changes it through reversible edits. Insert and Delete go through Replace,
 * which records what was removed and inserted, applies it and puts it on the undo stack; Undo and
 * Redo apply the top edit backward or forward and pass it to the other stack. An edit's position
 * fits only the text as it stood then, so edits must be applied in stack order.
 */
#include "entry/LongLine.h"

#include <algorithm>
#include <utility>

LongLine::LongLine(QString text)
    : text_(std::move(text)), cursor_(text_.size()), anchor_(text_.size()) {}

QString LongLine::SelectedText() const {
  return text_.sliced(SelectionStart(), SelectionEnd() - SelectionStart());
}

qsizetype LongLine::Snapped(qsizetype position) const {
  position = std::clamp<qsizetype>(position, 0, text_.size());
  // With a pair at 1 and 2, position 2 becomes 1.
  if (position > 0 && position < text_.size() && text_[position].isLowSurrogate() &&
      text_[position - 1].isHighSurrogate()) {
    --position;
  }
  return position;
}

void LongLine::MoveTo(qsizetype position, bool extend) {
  cursor_ = Snapped(position);
  if (!extend) anchor_ = cursor_;
}

void LongLine::MoveBy(int characters, bool extend) {
  // Without extending, a move only collapses the selection: from 3 to 7, a step left gives 3, not
  // 2.
  if (!extend && HasSelection() && characters != 0) {
    MoveTo(characters < 0 ? SelectionStart() : SelectionEnd(), false);
    return;
  }
  qsizetype position = cursor_;
  for (int step = 0; step < std::abs(characters); ++step) {
    if (characters < 0 && position > 0) {
      --position;
      if (position > 0 && text_[position].isLowSurrogate() &&
          text_[position - 1].isHighSurrogate()) {
        --position;
      }
    } else if (characters > 0 && position < text_.size()) {
      ++position;
      if (position < text_.size() && text_[position].isLowSurrogate() &&
          text_[position - 1].isHighSurrogate()) {
        ++position;
      }
    }
  }
  MoveTo(position, extend);
}

void LongLine::SelectAll() {
  anchor_ = 0;
  cursor_ = text_.size();
}

void LongLine::Insert(const QString& text, bool typed) {
  Replace(SelectionStart(), SelectionEnd(), text, typed);
}

void LongLine::Delete(bool forward) {
  if (HasSelection()) {
    Replace(SelectionStart(), SelectionEnd(), QString(), false);
    return;
  }
  const qsizetype from = cursor_;
  // Selecting the neighbour first makes a surrogate pair go whole. At the end of the text nothing
  // gets selected and Replace returns without a step.
  MoveBy(forward ? 1 : -1, true);
  Replace(SelectionStart(), SelectionEnd(), QString(), false);
  if (from == cursor_) anchor_ = cursor_;
}

void LongLine::Replace(qsizetype from, qsizetype to, const QString& text, bool typed) {
  if (from == to && text.isEmpty()) return;
  const bool whole = from == 0 && to == text_.size();
  Edit edit{from, whole ? text_ : text_.sliced(from, to - from), text, typed};
  // The undone steps fit the text before this edit, so they cannot be redone after it.
  redo_.clear();
  Apply(edit, true);
  // A run of typed characters is undone as one, as a text entry does.
  if (typed && !undo_.empty() && undo_.back().typed && edit.removed.isEmpty() &&
      undo_.back().at + undo_.back().inserted.size() == from) {
    // Typing "a" at 5 and "b" at 6 joins them, as 5 + 1 = 6; a moved cursor starts a new step.
    undo_.back().inserted += text;
    return;
  }
  undo_.push_back(std::move(edit));
}

void LongLine::Apply(const Edit& edit, bool forward) {
  const QString& out = forward ? edit.removed : edit.inserted;
  const QString& in = forward ? edit.inserted : edit.removed;
  // The whole text replaced, as by select-all and typing, shares the old
  // string with the history instead of copying it.
  if (edit.at == 0 && out.size() == text_.size()) {
    text_ = in;
  } else {
    text_.replace(edit.at, out.size(), in);
  }
  // Undo and redo too leave the cursor behind the text put in, with no selection.
  cursor_ = anchor_ = edit.at + in.size();
}

void LongLine::Undo() {
  if (undo_.empty()) return;
  Edit edit = std::move(undo_.back());
  undo_.pop_back();
  Apply(edit, false);
  redo_.push_back(std::move(edit));
}

void LongLine::Redo() {
  if (redo_.empty()) return;
  Edit edit = std::move(redo_.back());
  redo_.pop_back();
  Apply(edit, true);
  undo_.push_back(std::move(edit));
}
