// The log pane's find: the bar's place below the text, and the matches
// found in the store (log/LogSearch.h).

#include <QApplication>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

#include "log/LogFindBar.h"
#include "log/LogPane.h"

int LogPane::RoomBelow(int wanted) const {
  const QWidget* parent = parentWidget();
  if (!parent || isWindow()) return 0;
  QRect strip =
      QRect(placed_.left(), placed_.bottom() + 1, placed_.width(), wanted).intersected(parent->rect());
  for (const QObject* child : parent->children()) {
    const auto* other = qobject_cast<const QWidget*>(child);
    if (!other || other == this || other->isWindow() || !other->isVisible()) continue;
    if (other->geometry().intersects(strip)) strip.setBottom(other->geometry().top() - 1);
  }
  return std::max(strip.height(), 0);
}

bool LogPane::FollowPlacement() {
  if (growing_ || geometry() == placed_.adjusted(0, 0, 0, grown_)) return false;
  // The window placed the pane anew, at its size without the bar.
  placed_ = geometry();
  grown_ = 0;
  return true;
}

// The bar goes below the text: the pane grows down over what room its
// window leaves free below it, so that the few lines it shows stay whole;
// where there is none, the text makes room.
void LogPane::PlaceFindBar() {
  const int height = find_bar_->isVisible() ? find_bar_->sizeHint().height() : 0;
  if (grown_ == 0) placed_ = geometry();
  const int grow = height > 0 && RoomBelow(height) >= height ? height : 0;
  if (grow != grown_) {
    grown_ = grow;
    const QScopedValueRollback growing(growing_, true);
    setGeometry(placed_.adjusted(0, 0, 0, grow));
  }
  setViewportMargins(0, 0, 0, height);
  if (height > 0) {
    const int frame = frameWidth();
    // Beside the vertical scroll bar, which runs down the pane's whole height.
    const QScrollBar& bar = *verticalScrollBar();
    const int room = width() - 2 * frame - (bar.isVisible() ? bar.width() : 0);
    find_bar_->setGeometry(frame, this->height() - frame - height, room, height);
  }
}

void LogPane::OpenFind() {
  // A selection within one line is what the user looks for, as a text
  // field's find takes it.
  QString selected;
  const std::int64_t anchor = AnchorPosition();
  const std::int64_t caret = CaretPosition();
  if (anchor != caret && std::abs(caret - anchor) <= 200) {
    selected = TextRange(anchor, caret);
    if (selected.contains(u'\n')) selected.clear();
  }
  // Find as the user types starts here, however far it goes.
  find_start_ = std::min(anchor, caret);
  find_bar_->show();
  PlaceFindBar();
  UpdateScrollRange();
  find_bar_->Open(selected);
  if (!find_bar_->Text().isEmpty()) FindFromBar(FindFrom::kHere);
}

void LogPane::CloseFind() {
  const bool focused = find_bar_->isAncestorOf(QApplication::focusWidget());
  find_bar_->hide();
  highlight_.reset();
  PlaceFindBar();
  UpdateScrollRange();
  viewport()->update();
  if (focused) setFocus();
}

void LogPane::FindFromBar(FindFrom from) {
  if (!find_bar_->isVisible()) {
    find_bar_->show();
    PlaceFindBar();
  }
  const std::int64_t here = std::min(AnchorPosition(), CaretPosition());
  const FindResult result =
      Find(find_bar_->Text(), from, from == FindFrom::kHere ? find_start_.value_or(here) : here);
  // The next find as the user types starts at the match F3 went to.
  if (from != FindFrom::kHere) find_start_ = std::min(AnchorPosition(), CaretPosition());
  find_bar_->ShowResult(result.index, result.count, result.wrapped, from == FindFrom::kPrevious);
}

void LogPane::ForEachMatch(const LogSearch& search,
                           const std::function<void(std::int64_t, std::int64_t)>& found) const {
  const LogLines& lines = Lines();
  for (std::int64_t line = 0; line < lines.Count(); ++line) {
    const std::int64_t start = lines.Start(line);
    search.Each(lines.Utf8(line), lines.Length(line),
                [&](qsizetype s, qsizetype e) { found(start + s, start + e); });
  }
}

LogPane::FindResult LogPane::Find(const QString& text, FindFrom from) {
  return Find(text, from, std::min(AnchorPosition(), CaretPosition()));
}

LogPane::FindResult LogPane::Find(const QString& text, FindFrom from, std::int64_t start) {
  LogSearch search(text);
  FindResult result;
  if (search.IsEmpty()) {
    highlight_.reset();
    viewport()->update();
    return result;
  }
  const std::int64_t anchor = AnchorPosition();
  const std::int64_t caret = CaretPosition();
  // The first match at or after `after`, or the last before `start`.
  const std::int64_t after = from == FindFrom::kNext && anchor != caret ? start + 1 : start;
  struct Span {
    std::int64_t start = -1;
    std::int64_t end = -1;
    std::int64_t index = 0;
  };
  Span first, last, chosen;
  ForEachMatch(search, [&](std::int64_t s, std::int64_t e) {
    ++result.count;
    const Span span{s, e, result.count};
    if (first.index == 0) first = span;
    last = span;
    if (from == FindFrom::kPrevious ? s < start : (s >= after && chosen.index == 0)) chosen = span;
  });
  if (chosen.index == 0 && result.count > 0) {
    chosen = from == FindFrom::kPrevious ? last : first;
    result.wrapped = true;
  }
  result.index = chosen.index;
  if (chosen.index > 0) {
    aim_x_.reset();
    anchor_ = chosen.start;
    MoveCaret(chosen.end, true);
    SelectionChanged();
  }
  highlight_.emplace(search);
  viewport()->update();
  return result;
}
