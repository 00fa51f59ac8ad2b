/*
 * An edit becomes an exchange of whole lines in the line store: the untouched ends of the first
 * and last line are joined with the new text, split again and spliced in, and the lines that come
 * out go onto the undo deque. Undo and redo run that exchange backwards, moving an entry from the
 * end of one deque to the end of the other. Entries name lines by number, so ForgetHistory goes
 * with any rewrite of the lines that leaves no entry. history_units_ stays the sum of the units in
 * both deques.
 */
#include "log/LogDocument.h"

#include <algorithm>
#include <utility>

#include "log/MemoryReturn.h"

namespace {

// An edit that takes out more than this gives the memory its lines held
// back to the system: the store's blocks it emptied are free.
constexpr qsizetype kLargeEdit = 1 << 20;

}  // namespace

std::int64_t LogDocument::Replace(std::int64_t from, std::int64_t to, QStringView text,
                                  bool typed) {
  if (from > to) std::swap(from, to);
  from = std::clamp<std::int64_t>(from, 0, lines_.Size());
  to = std::clamp<std::int64_t>(to, 0, lines_.Size());
  if (from == to && text.isEmpty()) return from;
  const std::int64_t first = lines_.LineAt(from);
  const std::int64_t last = lines_.LineAt(to);
  const QString firstText = lines_.Text(first);
  const QString lastText = first == last ? firstText : lines_.Text(last);
  const QStringView head = QStringView(firstText).first(from - lines_.Start(first));
  const QStringView tail = QStringView(lastText).sliced(to - lines_.Start(last));
  QString joined;
  joined.reserve(head.size() + text.size() + tail.size());
  joined.append(head).append(text).append(tail);
  const std::vector<QStringView> parts = SplitAtLineEnds(joined);
  // Who the new lines are: see the header.
  std::vector<LineOrigin> origins(parts.size());
  const LineOrigin before = lines_.Origin(first);
  const LineOrigin after = lines_.Origin(last);
  const bool emptied = to > from && head.isEmpty() && tail.isEmpty();
  // Within one line, the larger remainder takes the origin: a line end typed after character 2 of
  // 6 leaves head 2 and tail 4, so the last part keeps it; a tie goes to the first. Text put into
  // an empty line keeps that line's origin, as nothing was removed.
  if (first == last) {
    if (!emptied) (head.size() >= tail.size() ? origins.front() : origins.back()) = before;
  } else if (parts.size() == 1) {
    if (!emptied) origins.front() = head.size() >= tail.size() ? before : after;
  } else {
    if (!head.isEmpty()) origins.front() = before;
    if (!tail.isEmpty()) origins.back() = after;
  }
  LogLineSet entries;
  entries.bytes.reserve(static_cast<std::size_t>(joined.size()));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Later parts follow a line end in the text, so only the first can still continue the line
    // before it.
    entries.AddText(parts[i], origins[i], i == 0 && lines_.Continues(first));
  }
  Edit edit{first, static_cast<std::int64_t>(entries.Count()), {}, from, to - from,
            static_cast<std::int64_t>(text.size()), typed, 0};
  // Lines more than the history holds are not copied only to be let go.
  const std::int64_t taken = lines_.Start(last) + lines_.Length(last) - lines_.Start(first);
  // Whole lines count here, not just the selection: one character typed into a line of 25,000,000
  // also ends the history.
  if (taken > kLogHistoryCharacters) {
    ForgetHistory();
    lines_.Splice(first, last - first + 1, entries, false);
    ReturnFreedMemory();
    return from + text.size();
  }
  edit.lines = lines_.Splice(first, last - first + 1, entries);
  edit.units = edit.lines.Units();
  for (const Edit& e : redo_) history_units_ -= e.units;
  redo_.clear();
  const bool large = edit.units > kLargeEdit;
  Remember(std::move(edit));
  if (large) ReturnFreedMemory();
  return from + text.size();
}

void LogDocument::Remember(Edit edit) {
  if (!undo_.empty()) {
    // Typing on: the edit before already holds the line as it was.
    Edit& last = undo_.back();
    // With "a" typed at 10 and "b" at 11, 11 == 10 + 1, so the entry grows to 2 added and one undo
    // takes out both. The earlier entry may have removed text, so typing over a selection and on
    // is also one step.
    if (edit.typed && last.typed && edit.first == last.first && edit.count == 1 &&
        last.count == 1 && edit.lines.Count() == 1 && edit.removed == 0 &&
        edit.from == last.from + last.added) {
      last.added += edit.added;
      Bound();
      return;
    }
  }
  history_units_ += edit.units;
  undo_.push_back(std::move(edit));
  Bound();
}

// The front of each deque is the entry furthest from the present text, so dropping it leaves the
// nearer ones valid. Undoing a paste of 30,000,000 characters exceeds the limit by itself, and it
// cannot be redone.
void LogDocument::Bound() {
  while (history_units_ > kLogHistoryCharacters && !redo_.empty()) {
    history_units_ -= redo_.front().units;
    redo_.pop_front();
  }
  while (history_units_ > kLogHistoryCharacters && !undo_.empty()) {
    history_units_ -= undo_.front().units;
    undo_.pop_front();
  }
}

LogDocument::Edit LogDocument::Reverse(Edit edit) {
  // Removed and added trade places. An entry that has been through here is no longer typed, so
  // later typing starts a new one.
  Edit back{edit.first, static_cast<std::int64_t>(edit.lines.Count()), {}, edit.from, edit.added,
            edit.removed, false, 0};
  back.lines = lines_.Splice(edit.first, edit.count, edit.lines);
  back.units = back.lines.Units();
  return back;
}

std::optional<LogDocument::Span> LogDocument::Step(std::deque<Edit>& done,
                                                   std::deque<Edit>& undone) {
  if (done.empty()) return std::nullopt;
  Edit edit = std::move(done.back());
  done.pop_back();
  history_units_ -= edit.units;
  Edit back = Reverse(std::move(edit));
  // Taken now, because Bound may drop the entry just pushed.
  const Span shown{back.from, back.from + back.added};
  history_units_ += back.units;
  const bool large = back.units > kLargeEdit;
  undone.push_back(std::move(back));
  Bound();
  if (large) ReturnFreedMemory();
  return shown;
}

std::optional<LogDocument::Span> LogDocument::Undo() { return Step(undo_, redo_); }

std::optional<LogDocument::Span> LogDocument::Next(bool redo) const {
  const std::deque<Edit>& done = redo ? redo_ : undo_;
  if (done.empty()) return std::nullopt;
  return Span{done.back().from, done.back().from + done.back().added};
}

std::optional<LogDocument::Span> LogDocument::Redo() { return Step(redo_, undo_); }

void LogDocument::ForgetHistory() {
  undo_.clear();
  redo_.clear();
  undo_.shrink_to_fit();
  redo_.shrink_to_fit();
  history_units_ = 0;
}

void LogDocument::Assign(QStringView text) {
  ForgetHistory();
  lines_.Assign(text);
}

void LogDocument::Clear() {
  ForgetHistory();
  // The temporary takes the old lines and dies with this statement, so their memory is free before
  // the next one.
  LogLines().Swap(lines_);
  ReturnFreedMemory();
}

std::optional<std::int64_t> LogDocument::DropOldestCalculation(std::int64_t keep) {
  std::int64_t oldest = 0;
  for (std::int64_t line = 0; line < lines_.Count() && oldest == 0; ++line) {
    const std::int64_t c = lines_.Origin(line).calculation;
    if (c != 0 && c != keep) oldest = c;
  }
  if (oldest == 0) return std::nullopt;
  // Everything above the calculation's last line goes, the user's own lines and an earlier trimmed
  // note included. The search ends because the loop above found such a line.
  std::int64_t end = lines_.Count() - 1;
  while (lines_.Origin(end).calculation != oldest) --end;
  if (end + 1 < lines_.Count() && lines_.Utf8(end + 1) == kLogFullNote) ++end;
  const std::int64_t size = lines_.Size();
  LogLineSet note;
  note.Add(kLogTrimmedNote, Utf16Length(kLogTrimmedNote), {}, false);
  // The history's line numbers would no longer be right.
  ForgetHistory();
  lines_.Splice(0, end + 1, note);
  ReturnFreedMemory();
  return size - lines_.Size();
}
