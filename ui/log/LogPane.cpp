/*
 * A scrolling text view that draws and edits its own text: the document holds the lines and the
 * undo history, LogLayout maps positions to pixels, and this class keeps the caret, the anchor and
 * the event handling between them. Edits from keys, the input method, the clipboard and drops pass
 * through Replace, while undo and redo go to the document directly. After a change the order
 * matters: first the document, then the scroll range, then the caret. The layout owns the scroll
 * position and the scroll bar is made to follow it, except when the user moves the bar.
 */
#include "log/LogPane.h"

#include <QAccessible>
#include <QAction>
#include <QShortcut>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextLine>
#include <algorithm>

#include "log/LogAccessible.h"
#include "log/LogFindBar.h"
#include "log/LogScrollBarStyle.h"

namespace {

constexpr int kMargin = LogLayout::kMargin;

// A key that moves the caret, and whether it selects as it goes.
struct Move {
  QKeySequence::StandardKey key;
  bool select;
};

// The first entry that matches wins. A key added here also needs a case in Moved(): without one
// Moved() returns nothing, while event() has already claimed the key from the window's shortcuts.
constexpr Move kMoves[] = {
    {QKeySequence::MoveToNextChar, false},       {QKeySequence::SelectNextChar, true},
    {QKeySequence::MoveToPreviousChar, false},   {QKeySequence::SelectPreviousChar, true},
    {QKeySequence::MoveToNextWord, false},       {QKeySequence::SelectNextWord, true},
    {QKeySequence::MoveToPreviousWord, false},   {QKeySequence::SelectPreviousWord, true},
    {QKeySequence::MoveToNextLine, false},       {QKeySequence::SelectNextLine, true},
    {QKeySequence::MoveToPreviousLine, false},   {QKeySequence::SelectPreviousLine, true},
    {QKeySequence::MoveToNextPage, false},       {QKeySequence::SelectNextPage, true},
    {QKeySequence::MoveToPreviousPage, false},   {QKeySequence::SelectPreviousPage, true},
    {QKeySequence::MoveToStartOfLine, false},    {QKeySequence::SelectStartOfLine, true},
    {QKeySequence::MoveToEndOfLine, false},      {QKeySequence::SelectEndOfLine, true},
    {QKeySequence::MoveToStartOfBlock, false},   {QKeySequence::SelectStartOfBlock, true},
    {QKeySequence::MoveToEndOfBlock, false},     {QKeySequence::SelectEndOfBlock, true},
    {QKeySequence::MoveToStartOfDocument, false}, {QKeySequence::SelectStartOfDocument, true},
    {QKeySequence::MoveToEndOfDocument, false},  {QKeySequence::SelectEndOfDocument, true},
};

const Move* MoveOf(const QKeyEvent& event) {
  for (const Move& move : kMoves) {
    if (event.matches(move.key)) return &move;
  }
  return nullptr;
}

// Matches of find, in the colours of a highlighter pen.
QTextCharFormat FoundFormat() {
  QTextCharFormat found;
  found.setBackground(QColor(0xff, 0xe0, 0x66));
  found.setForeground(QColor(Qt::black));
  return found;
}

QString MenuText(const char* text, std::optional<QKeySequence::StandardKey> key) {
  // Looked up in the translation context of Qt's own text control, so `text` has to match Qt's
  // source string exactly, ampersand included, to be translated.
  QString shown = QCoreApplication::translate("QWidgetTextControl", text);
  const bool shortcuts = !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
                         QGuiApplication::styleHints()->showShortcutsInContextMenus();
  if (key && shortcuts) shown += u'\t' + QKeySequence(*key).toString(QKeySequence::NativeText);
  return shown;
}

}  // namespace

// The layout keeps a reference to the document's lines, so document_ has to be constructed before
// layout_ and live as long.
LogPane::LogPane(QWidget* parent) : QAbstractScrollArea(parent), layout_(document_.Lines()) {
  LogAccessible::Install();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(1);
  LogScrollBarStyle::Install(*verticalScrollBar());
  find_bar_ = new LogFindBar(this);
  find_bar_->hide();
  connect(find_bar_, &LogFindBar::TextEdited, this, [this] { FindFromBar(FindFrom::kHere); });
  connect(find_bar_, &LogFindBar::NextRequested, this, [this] { FindFromBar(FindFrom::kNext); });
  connect(find_bar_, &LogFindBar::PreviousRequested, this,
          [this] { FindFromBar(FindFrom::kPrevious); });
  connect(find_bar_, &LogFindBar::Closed, this, &LogPane::CloseFind);
  // The keys work wherever the focus is in the pane: the text or the find
  // bar.
  const auto key = [this](QKeySequence::StandardKey sequence, const char* name, auto slot) {
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(sequence);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
  };
  key(QKeySequence::Find, "LogFind", [this] { OpenFind(); });
  key(QKeySequence::FindNext, "LogFindNextMatch", [this] {
    if (find_bar_->Text().isEmpty()) return OpenFind();
    FindFromBar(FindFrom::kNext);
  });
  key(QKeySequence::FindPrevious, "LogFindPreviousMatch", [this] {
    if (find_bar_->Text().isEmpty()) return OpenFind();
    FindFromBar(FindFrom::kPrevious);
  });
}

LogPane::~LogPane() = default;

QString LogPane::toPlainText() const { return Lines().Joined(0, Lines().Size()); }

// The old caret and top line may lie beyond the new text, so both go back to 0 before the scroll
// range is measured. The document is assigned first because the layout reads its lines.
void LogPane::setPlainText(const QString& text) {
  document_.Assign(text);
  caret_ = anchor_ = 0;
  layout_.SetTop(0);
  UpdateScrollRange();
  FollowTop();
  viewport()->update();
}

void LogPane::setTabChangesFocus(bool changes) { tab_changes_focus_ = changes; }

void LogPane::LinesAppended() {
  // The range has to grow before the caret moves: FollowTop sets the bar's value, and a bar still
  // at its old maximum would clamp it.
  UpdateScrollRange();
  // The newest line is the one to show, as when a line is added to the end.
  MoveCaret(Lines().Size(), false);
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(this, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&changed);
  }
}

void LogPane::ClearLog() {
  document_.Clear();
  caret_ = anchor_ = 0;
  layout_.SetTop(0);
  UpdateScrollRange();
  FollowTop();
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(this, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&changed);
  }
}

// `freed` is taken as the number of positions gone from the front of the text, so caret and anchor
// move back by it: with 500 freed, 1200 becomes 700 and 300 becomes 0. The scroll range and the
// repaint are not done here; LinesAppended does both.
std::optional<std::int64_t> LogPane::DropOldestCalculation(std::int64_t keep) {
  // Counted before the drop, because the top line moves by lines, not positions: going from 900 to
  // 600 lines, a top of 350 becomes 50.
  const std::int64_t lines = Lines().Count();
  const std::optional<std::int64_t> freed = document_.DropOldestCalculation(keep);
  if (!freed) return freed;
  // What stays keeps its place in the text that is left.
  const auto moved = [&freed](std::int64_t position) {
    return std::max<std::int64_t>(position - *freed, 0);
  };
  caret_ = std::min(moved(caret_), Lines().Size());
  anchor_ = std::min(moved(anchor_), Lines().Size());
  // SetTop clamps a negative result to the first line and starts the new top line unshifted.
  layout_.SetTop(layout_.Top() - (lines - Lines().Count()));
  return freed;
}

// ---- Lines on screen ----

// The scroll bar counts lines: its value is the line at the top, its page
// the rows the viewport shows (its thumb's length: log/LogScrollBarStyle.h).
void LogPane::UpdateScrollRange() {
  layout_.SetFont(font());
  layout_.SetViewport(viewport()->size());
  const std::int64_t last = layout_.LastTop();
  const int rows = std::max(viewport()->height() / std::max(fontMetrics().lineSpacing(), 1), 1);
  QScrollBar& bar = *verticalScrollBar();
  bar.setRange(0, static_cast<int>(last));
  bar.setPageStep(rows);
  if (layout_.Top() > last) layout_.SetTop(last);
  FollowTop();
}

void LogPane::FollowTop() {
  // Without the blocker the new value would come back through scrollContentsBy, whose SetTop drops
  // the pixel shift that Show may just have set.
  const QSignalBlocker quiet(verticalScrollBar());
  verticalScrollBar()->setValue(static_cast<int>(layout_.Top()));
}

// Draws from the top line down until the viewport is full, so the cost depends on what shows, not
// on the log's length. A line being composed in is drawn without find matches or selected columns,
// since those would not fit the text with the preedit in it.
void LogPane::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  int y = layout_.FirstY();
  const std::int64_t from = std::min(anchor_, caret_);
  const std::int64_t to = std::max(anchor_, caret_);
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  const QTextCharFormat found = FoundFormat();
  painter.setPen(palette().color(QPalette::Text));
  const LogLines& lines = Lines();
  const LogLayout::Place caret = layout_.PlaceOf(caret_);
  for (std::int64_t line = layout_.Top(); line < lines.Count() && y < viewport()->height();
       ++line) {
    const bool composing = !preedit_.isEmpty() && line == caret.line;
    const std::unique_ptr<QTextLayout> layout =
        composing ? layout_.LayoutOf(line, caret.column, preedit_) : layout_.LayoutOf(line);
    const std::int64_t start = lines.Start(line);
    const std::int64_t end = start + lines.Length(line);
    QList<QTextLayout::FormatRange> ranges;
    if (highlight_ && !composing) {
      highlight_->Each(lines.Utf8(line), lines.Length(line), [&](qsizetype a, qsizetype b) {
        ranges.append({static_cast<int>(a), static_cast<int>(b - a), found});
      });
    }
    // For a line at 100 to 120, a selection of 110 to 130 colours columns 10 to 20. One starting
    // at 120 touches just the line end: a and b are both 20, the empty range is skipped, and the
    // patch further down shows it. Coming after the matches in the list, the selection is drawn
    // over them.
    if (from < to && from <= end && to > start && !composing) {
      const std::int64_t a = std::max(from, start) - start;
      const std::int64_t b = std::min(to, end) - start;
      if (b > a) ranges.append({static_cast<int>(a), static_cast<int>(b - a), selected});
    }
    const QPointF at(kMargin, y);
    layout->draw(&painter, at, ranges);
    // A selected line end shows as a little space after the line.
    if (from <= end && to > end) {
      const QTextLine last = layout->lineAt(layout->lineCount() - 1);
      painter.fillRect(QRectF(at.x() + last.naturalTextWidth(), y + last.y(),
                              fontMetrics().averageCharWidth(), last.height()),
                       palette().brush(QPalette::Highlight));
    }
    if (hasFocus() && line == caret.line) {
      const int column = static_cast<int>(caret.column);
      if (composing) {
        // The composed text sits in the layout at the caret's column, so the cursor goes behind
        // it: column 5 with 3 units composed gives 8.
        layout->drawCursor(&painter, at, column + preedit_.size(), 1);
      } else {
        // On the row the caret belongs to, where a word wraps.
        const QTextLine row = LogLayout::RowOf(*layout, caret.column, row_end_);
        painter.fillRect(QRectF(at.x() + row.cursorToX(column), y + row.y(), 1, row.height()),
                         palette().brush(QPalette::Text));
      }
    }
    // Rounded as in LogLayout::HeightOf, so that a click or a caret rectangle lands on the line
    // drawn here.
    y += static_cast<int>(std::ceil(layout->boundingRect().height()));
  }
}

void LogPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FollowPlacement();
  PlaceFindBar();
  UpdateScrollRange();
}

void LogPane::moveEvent(QMoveEvent* event) {
  QAbstractScrollArea::moveEvent(event);
  if (FollowPlacement()) PlaceFindBar();
}

void LogPane::scrollContentsBy(int, int) {
  // The distances passed in are not needed: the bar's value is itself the top line. A scroll by
  // the bar starts that line at its first pixel row, without a shift.
  layout_.SetTop(verticalScrollBar()->value());
  viewport()->update();
}

std::int64_t LogPane::PositionAt(QPoint point) const { return layout_.PositionAt(point); }

QRect LogPane::CharacterRect(std::int64_t position) const {
  return layout_.CharacterRect(position);
}

void LogPane::ShowPosition(std::int64_t position) {
  // row_end_ describes the caret alone; for another position a wrap point counts as the start of
  // the lower row.
  layout_.Show(position, position == caret_ && row_end_);
  FollowTop();
  viewport()->update();
}

// ---- The caret and the selection ----

void LogPane::MoveCaret(std::int64_t position, bool keepAnchor, bool rowEnd) {
  // Callers may pass positions out of range; they are clamped here. row_end_ has to be set before
  // ShowPosition, which reads it to choose the caret's row. The selection is not published here:
  // callers that finish one call SelectionChanged afterwards.
  caret_ = std::clamp<std::int64_t>(position, 0, Lines().Size());
  row_end_ = rowEnd;
  if (!keepAnchor) anchor_ = caret_;
  ShowPosition(caret_);
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, static_cast<int>(caret_));
    QAccessible::updateAccessibility(&moved);
  }
}

// Copies the whole selected text to the X11 selection clipboard where there is one, which can be
// costly, so a drag calls it on release and not on each move. An empty selection leaves that
// clipboard as it was.
void LogPane::SelectionChanged() {
  if (QAccessible::isActive() && anchor_ != caret_) {
    QAccessibleTextSelectionEvent selected(this, static_cast<int>(std::min(anchor_, caret_)),
                                           static_cast<int>(std::max(anchor_, caret_)));
    selected.setCursorPosition(static_cast<int>(caret_));
    QAccessible::updateAccessibility(&selected);
  }
  QClipboard& clipboard = *QGuiApplication::clipboard();
  if (clipboard.supportsSelection() && anchor_ != caret_) {
    clipboard.setText(TextRange(anchor_, caret_), QClipboard::Selection);
  }
}

// Works out where a key would take the caret without moving it; nothing is returned for other
// keys. Though const, it updates aim_x_ and moved_to_row_end_, and the caller has to pass the
// latter on to MoveCaret.
std::optional<std::int64_t> LogPane::Moved(const QKeyEvent& event) const {
  const Move* move = MoveOf(event);
  if (!move) return std::nullopt;
  const LogLines& lines = Lines();
  const LogLayout::Place place = layout_.PlaceOf(caret_);
  const auto layout = [this, &place] { return layout_.LayoutOf(place.line); };
  const int page = std::max(viewport()->height() / std::max(fontMetrics().lineSpacing(), 1), 1);
  moved_to_row_end_ = false;
  const auto rows = [this](int count) {
    if (!aim_x_) aim_x_ = layout_.XOf(caret_, row_end_);
    return layout_.RowsAway(caret_, row_end_, count, *aim_x_, &moved_to_row_end_);
  };
  switch (move->key) {
    case QKeySequence::MoveToNextLine:
    case QKeySequence::SelectNextLine:
      return rows(1);
    case QKeySequence::MoveToPreviousLine:
    case QKeySequence::SelectPreviousLine:
      return rows(-1);
    case QKeySequence::MoveToNextPage:
    case QKeySequence::SelectNextPage:
      return rows(page);
    case QKeySequence::MoveToPreviousPage:
    case QKeySequence::SelectPreviousPage:
      return rows(-page);
    default:
      break;
  }
  aim_x_.reset();
  switch (move->key) {
    case QKeySequence::MoveToNextChar:
    case QKeySequence::SelectNextChar:
    case QKeySequence::MoveToNextWord:
    case QKeySequence::SelectNextWord: {
      // At the line end the caret crosses the line break by one position, for a word move too: a
      // line of 5 units starting at 10 has its end at 15, and 16 starts the next line. At the end
      // of the text it stays.
      if (place.column == lines.Length(place.line)) return std::min(caret_ + 1, lines.Size());
      const bool word = move->key == QKeySequence::MoveToNextWord ||
                        move->key == QKeySequence::SelectNextWord;
      // QTextLayout moves by whole characters as the reader sees them, so the caret does not stop
      // inside a surrogate pair.
      return lines.Start(place.line) +
             layout()->nextCursorPosition(static_cast<int>(place.column),
                                          word ? QTextLayout::SkipWords
                                               : QTextLayout::SkipCharacters);
    }
    case QKeySequence::MoveToPreviousChar:
    case QKeySequence::SelectPreviousChar:
    case QKeySequence::MoveToPreviousWord:
    case QKeySequence::SelectPreviousWord: {
      // From the first column it steps back one position, past the line break where there is one,
      // and stops at 0.
      if (place.column == 0) return std::max<std::int64_t>(caret_ - 1, 0);
      const bool word = move->key == QKeySequence::MoveToPreviousWord ||
                        move->key == QKeySequence::SelectPreviousWord;
      return lines.Start(place.line) +
             layout()->previousCursorPosition(static_cast<int>(place.column),
                                              word ? QTextLayout::SkipWords
                                                   : QTextLayout::SkipCharacters);
    }
    case QKeySequence::MoveToStartOfLine:
    case QKeySequence::SelectStartOfLine:
      return lines.Start(place.line) +
             LogLayout::RowOf(*layout(), place.column, row_end_).textStart();
    case QKeySequence::MoveToEndOfLine:
    case QKeySequence::SelectEndOfLine: {
      // Held in a variable because a QTextLine refers into its layout and must not outlive it.
      const auto shown = layout();
      const QTextLine row = LogLayout::RowOf(*shown, place.column, row_end_);
      // For a row of columns 0 to 10 with more rows after it: if the unit at column 9 is a space,
      // End goes to 9; if it is a letter, to 10 with the row-end flag set. The last row ends at
      // the line's own end and needs neither.
      qsizetype end = row.textStart() + row.textLength();
      if (row.lineNumber() + 1 < shown->lineCount() && end > row.textStart()) {
        if (shown->text()[end - 1].isSpace()) {
          // A wrapped row ends before the space it broke at.
          --end;
        } else {
          // Broken inside a word: the end of this row, not the next's start.
          moved_to_row_end_ = true;
        }
      }
      return lines.Start(place.line) + end;
    }
    case QKeySequence::MoveToStartOfBlock:
    case QKeySequence::SelectStartOfBlock:
      return lines.Start(place.line);
    case QKeySequence::MoveToEndOfBlock:
    case QKeySequence::SelectEndOfBlock:
      return lines.Start(place.line) + lines.Length(place.line);
    case QKeySequence::MoveToStartOfDocument:
    case QKeySequence::SelectStartOfDocument:
      return 0;
    case QKeySequence::MoveToEndOfDocument:
    case QKeySequence::SelectEndOfDocument:
      return lines.Size();
    default:
      return std::nullopt;
  }
}

std::int64_t LogPane::TextSize() const { return Lines().Size(); }

QString LogPane::TextRange(std::int64_t from, std::int64_t to) const {
  if (from > to) std::swap(from, to);
  return Lines().Joined(from, to);
}

std::int64_t LogPane::CaretPosition() const { return caret_; }

std::int64_t LogPane::AnchorPosition() const { return anchor_; }

void LogPane::SetSelection(std::int64_t anchor, std::int64_t caret) {
  // Up and Down aim from here, not from where they last went.
  aim_x_.reset();
  anchor_ = std::clamp<std::int64_t>(anchor, 0, Lines().Size());
  MoveCaret(caret, true);
  SelectionChanged();
}

std::pair<std::int64_t, std::int64_t> LogPane::LineAround(std::int64_t position) const {
  // A line the user put in is one line, over all its pieces.
  const LogLines& lines = Lines();
  // LineAt may name a piece in the middle, so the walk goes back to the entry that starts the line
  // and on to the last that continues it. A line stored as 2000, 2000 and 500 units comes back as
  // one span of 4500, without its line end.
  std::int64_t first = lines.LineAt(position);
  while (first > 0 && lines.Continues(first)) --first;
  std::int64_t last = lines.LineAt(position);
  while (last + 1 < lines.Count() && lines.Continues(last + 1)) ++last;
  return {lines.Start(first), lines.Start(last) + lines.Length(last)};
}

void LogPane::Copy() const {
  if (anchor_ == caret_) return;
  QGuiApplication::clipboard()->setText(TextRange(anchor_, caret_));
}

// Sets the caret directly instead of through MoveCaret, so the view stays where it is and does not
// jump to the end.
void LogPane::SelectAll() {
  anchor_ = 0;
  caret_ = Lines().Size();
  viewport()->update();
  SelectionChanged();
}

// ---- Editing ----

QChar LogPane::CharAt(std::int64_t position) const {
  const LogLayout::Place place = layout_.PlaceOf(position);
  // A line end, or a position past the text, gives a null QChar, which is neither half of a
  // surrogate pair; the tests in Edit rely on that.
  if (place.column >= Lines().Length(place.line)) return {};
  return Lines().Text(place.line)[place.column];
}

void LogPane::ReplaceSelection(QStringView text, bool typed) {
  Replace(std::min(anchor_, caret_), std::max(anchor_, caret_), text, typed);
}

void LogPane::Replace(std::int64_t from, std::int64_t to, QStringView text, bool typed) {
  if (from > to) std::swap(from, to);
  // A screen reader hears what went and what came (echoing typed keys).
  const bool told = QAccessible::isActive();
  // Read before the document changes, since the text is gone from it afterwards; skipped when
  // nobody listens, to spare the copy.
  const QString removed = told ? TextRange(from, to) : QString();
  const std::int64_t after = document_.Replace(from, to, text, typed);
  aim_x_.reset();
  UpdateScrollRange();
  MoveCaret(after, false);
  if (told) TellChange(from, removed, text.toString());
}

// Picks the event by which side is empty: nothing removed is an insertion, nothing added a
// removal, both present an update.
void LogPane::TellChange(std::int64_t position, const QString& removed, const QString& added) {
  if (removed.isEmpty() && added.isEmpty()) return;
  const int at = static_cast<int>(position);
  if (removed.isEmpty()) {
    QAccessibleTextInsertEvent inserted(this, at, added);
    QAccessible::updateAccessibility(&inserted);
  } else if (added.isEmpty()) {
    QAccessibleTextRemoveEvent gone(this, at, removed);
    QAccessible::updateAccessibility(&gone);
  } else {
    QAccessibleTextUpdateEvent replaced(this, at, removed, added);
    QAccessible::updateAccessibility(&replaced);
  }
}

void LogPane::Paste(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  const QString text = source->text();
  // An empty text must stop here, or it would delete the selection without putting anything in.
  if (text.isEmpty()) return;
  ReplaceSelection(text);
}

void LogPane::Undo(bool redo) {
  // Next() names the span the step will replace, so the text about to go can be read before the
  // step runs. The span from Undo() or Redo() is the one now in its place, and the caret goes to
  // its end.
  const std::optional<LogDocument::Span> going = document_.Next(redo);
  if (!going) return;
  const bool told = QAccessible::isActive();
  const QString removed = told ? TextRange(going->from, going->to) : QString();
  const std::optional<LogDocument::Span> shown = redo ? document_.Redo() : document_.Undo();
  aim_x_.reset();
  UpdateScrollRange();
  MoveCaret(shown->to, false);
  if (told) TellChange(shown->from, removed, TextRange(shown->from, shown->to));
}

// Returns whether the key was used up, also where it changed nothing, such as Cut without a
// selection. The order of the tests counts: combinations for words and lines come before the plain
// Delete and Backspace keys.
bool LogPane::Edit(const QKeyEvent& event) {
  const bool selection = anchor_ != caret_;
  if (event.matches(QKeySequence::Paste)) {
    Paste(QGuiApplication::clipboard()->mimeData());
    return true;
  }
  if (event.matches(QKeySequence::Cut)) {
    if (selection) {
      Copy();
      ReplaceSelection({});
    }
    return true;
  }
  // A character outside the BMP goes whole.
  const auto previous = [this](std::int64_t at) {
    // With a pair at positions 4 and 5, a Backspace at 6 goes back to 4, and one at 0 stays at 0.
    return at >= 2 && CharAt(at - 1).isLowSurrogate() && CharAt(at - 2).isHighSurrogate()
               ? at - 2
               : std::max<std::int64_t>(at - 1, 0);
  };
  const auto next = [this](std::int64_t at) {
    return CharAt(at).isHighSurrogate() && CharAt(at + 1).isLowSurrogate()
               ? at + 2
               : std::min(at + 1, Lines().Size());
  };
  // Where the word before or after the caret ends, as Ctrl+Left and
  // Ctrl+Right move.
  const auto word = [this](bool forward) {
    const LogLayout::Place place = layout_.PlaceOf(caret_);
    const int column = static_cast<int>(place.column);
    // At the line's edge a word delete takes the one position next to the caret, which joins two
    // lines where that is a line break.
    if (forward ? place.column == Lines().Length(place.line) : place.column == 0) {
      return std::clamp<std::int64_t>(caret_ + (forward ? 1 : -1), 0, Lines().Size());
    }
    const std::unique_ptr<QTextLayout> layout = layout_.LayoutOf(place.line);
    return Lines().Start(place.line) +
           (forward ? layout->nextCursorPosition(column, QTextLayout::SkipWords)
                    : layout->previousCursorPosition(column, QTextLayout::SkipWords));
  };
  if (event.matches(QKeySequence::DeleteStartOfWord)) {
    if (selection) ReplaceSelection({});
    else Replace(word(false), caret_, {});
    return true;
  }
  if (event.matches(QKeySequence::DeleteEndOfWord)) {
    if (selection) ReplaceSelection({});
    else Replace(caret_, word(true), {});
    return true;
  }
  if (event.matches(QKeySequence::DeleteEndOfLine)) {
    // The end is that of the whole line, over its pieces. With the caret already there, the line
    // break itself is deleted and the next line moves up.
    const auto [start, end] = LineAround(caret_);
    Q_UNUSED(start);
    if (selection) ReplaceSelection({});
    else Replace(caret_, end == caret_ ? next(caret_) : end, {});
    return true;
  }
  // Ctrl+Delete has Key_Delete as its key too, so this test must follow the one for words; ahead
  // of it, a single character would go.
  if (event.matches(QKeySequence::Delete) || event.key() == Qt::Key_Delete) {
    if (selection) ReplaceSelection({});
    else Replace(caret_, next(caret_), {});
    return true;
  }
  if (event.key() == Qt::Key_Backspace) {
    if (selection) ReplaceSelection({});
    else Replace(previous(caret_), caret_, {});
    return true;
  }
  if (event.matches(QKeySequence::InsertParagraphSeparator) ||
      event.matches(QKeySequence::InsertLineSeparator) || event.key() == Qt::Key_Return ||
      event.key() == Qt::Key_Enter) {
    ReplaceSelection(u"\n");
    return true;
  }
  // When Tab is to change the focus, it falls through to IsEdit below, which turns it down, and
  // Edit returns false.
  if (event.key() == Qt::Key_Tab && !tab_changes_focus_) {
    ReplaceSelection(u"\t", true);
    return true;
  }
  // Shift+Tab changes nothing in the text, but is used up here while Tab belongs to the text.
  if (event.key() == Qt::Key_Backtab) return !tab_changes_focus_;
  if (!IsEdit(event)) return false;
  ReplaceSelection(event.text(), true);
  return true;
}

// ---- Keys, mouse, input method ----

bool LogPane::IsEdit(const QKeyEvent& event) const {
  // Names the keys Edit answers and has to be kept in step with it: event() claims a key from the
  // window's shortcuts on this answer, so one missing here could trigger a shortcut instead of an
  // edit.
  if (event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut) ||
      event.matches(QKeySequence::Delete) || event.matches(QKeySequence::DeleteStartOfWord) ||
      event.matches(QKeySequence::DeleteEndOfWord) || event.matches(QKeySequence::DeleteEndOfLine) ||
      event.matches(QKeySequence::InsertParagraphSeparator) ||
      event.matches(QKeySequence::InsertLineSeparator)) {
    return true;
  }
  switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return !tab_changes_focus_;
    default:
      break;
  }
  // Printable text with Ctrl or Meta held is a command and not typing; Shift and Alt do not count
  // against it.
  const QString text = event.text();
  return !text.isEmpty() && (text[0].isPrint() || text[0] == u'\t') &&
         !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

bool LogPane::event(QEvent* event) {
  // Qt asks with ShortcutOverride before it looks for a shortcut; accepting makes the key arrive
  // as an ordinary key press in keyPressEvent.
  if (event->type() == QEvent::ShortcutOverride) {
    auto& key = static_cast<QKeyEvent&>(*event);
    // The keys the pane answers are its own, not the window's shortcuts.
    if (MoveOf(key) || key.matches(QKeySequence::Copy) || key.matches(QKeySequence::SelectAll) ||
        key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo) || IsEdit(key)) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void LogPane::keyPressEvent(QKeyEvent* event) {
  if (const std::optional<std::int64_t> to = Moved(*event)) {
    const bool select = MoveOf(*event)->select;
    // Find as typed goes on from where the user moved to.
    find_start_.reset();
    MoveCaret(*to, select, moved_to_row_end_);
    if (select) SelectionChanged();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    Copy();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    return;
  }
  if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
    Undo(event->matches(QKeySequence::Redo));
    return;
  }
  if (Edit(*event)) return;
  QAbstractScrollArea::keyPressEvent(event);
}

void LogPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  bool rowEnd = false;
  const std::int64_t at = layout_.PositionAt(event->position().toPoint(), &rowEnd);
  aim_x_.reset();
  find_start_.reset();
  selecting_ = true;
  MoveCaret(at, event->modifiers() & Qt::ShiftModifier, rowEnd);
}

void LogPane::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  bool rowEnd = false;
  const std::int64_t at = layout_.PositionAt(event->position().toPoint(), &rowEnd);
  MoveCaret(at, true, rowEnd);
}

void LogPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && selecting_) {
    selecting_ = false;
    SelectionChanged();
    return;
  }
  // The X11 selection goes in where the middle button is let go.
  const QClipboard& clipboard = *QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard.supportsSelection()) {
    const QMimeData* selection = clipboard.mimeData(QClipboard::Selection);
    if (!selection || !selection->hasText()) return;
    // Caret and anchor both go to the point, so Paste inserts there and does not replace the text
    // selected until now.
    anchor_ = caret_ = PositionAt(event->position().toPoint());
    Paste(selection);
  }
}

// The word as a text field selects it, within its line.
void LogPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const LogLayout::Place place = layout_.PlaceOf(PositionAt(event->position().toPoint()));
  const QString line = Lines().Text(place.line);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
  finder.setPosition(place.column);
  // In "foo bar", position 5 steps back to 4 and selects 4 to 7. Position 3 is a boundary but ends
  // a word, so it steps back too and selects "foo"; position 4 starts a word and is taken as it
  // is.
  qsizetype from = finder.isAtBoundary() && !(finder.boundaryReasons() &
                                               QTextBoundaryFinder::EndOfItem)
                       ? place.column
                       : std::max<qsizetype>(finder.toPreviousBoundary(), 0);
  finder.setPosition(from);
  qsizetype to = finder.toNextBoundary();
  if (to < 0) to = line.size();
  anchor_ = Lines().Start(place.line) + from;
  MoveCaret(Lines().Start(place.line) + to, true);
  SelectionChanged();
}

// The caret is drawn only while the pane has focus, so gaining or losing it needs a repaint.
void LogPane::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void LogPane::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void LogPane::inputMethodEvent(QInputMethodEvent* event) {
  preedit_ = event->preeditString();
  // A replacement length without a commit string is a deletion, so it counts as an edit as well.
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    if (anchor_ == caret_) {
      // The start is relative to the caret: at 20, a start of -3 with length 3 replaces 17 to 20.
      // With a selection the commit goes in place of that instead.
      const std::int64_t from = caret_ + event->replacementStart();
      Replace(from, from + event->replacementLength(), event->commitString(), true);
    } else {
      ReplaceSelection(event->commitString(), true);
    }
  }
  viewport()->update();
  event->accept();
}

QVariant LogPane::inputMethodQuery(Qt::InputMethodQuery query) const {
  const LogLines& lines = Lines();
  const LogLayout::Place place = layout_.PlaceOf(caret_);
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
      return layout_.CaretRect(caret_, row_end_).translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImSurroundingText:
      // The surrounding text is the caret's stored line alone, so the cursor and anchor below are
      // columns in it. An anchor outside it is clamped: with the line at 100 to 120, an anchor at
      // 50 gives 0.
      return lines.Text(place.line);
    case Qt::ImCursorPosition:
      return static_cast<int>(place.column);
    case Qt::ImAnchorPosition:
      return static_cast<int>(std::clamp<std::int64_t>(anchor_ - lines.Start(place.line), 0,
                                                       lines.Length(place.line)));
    case Qt::ImCurrentSelection:
      return TextRange(anchor_, caret_);
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void LogPane::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void LogPane::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void LogPane::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText() || event->mimeData()->text().isEmpty()) return;
  // Collapses the selection at the drop point first, so the text is inserted there and what was
  // selected stays in the log.
  anchor_ = caret_ = PositionAt(event->position().toPoint());
  Paste(event->mimeData());
  event->acceptProposedAction();
}

// ---- The context menu ----

// Qt's own words for a text field's menu, the shortcuts shown as Qt shows
// them.
std::unique_ptr<QMenu> LogPane::StandardMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const bool selection = anchor_ != caret_;
  const auto add = [this, &menu](const char* text, std::optional<QKeySequence::StandardKey> key,
                                 const char* name, bool enabled, auto act) {
    QAction* action = menu->addAction(MenuText(text, key));
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, act);
  };
  add("&Undo", QKeySequence::Undo, "edit-undo", document_.CanUndo(), [this] { Undo(false); });
  add("&Redo", QKeySequence::Redo, "edit-redo", document_.CanRedo(), [this] { Undo(true); });
  menu->addSeparator();
  add("Cu&t", QKeySequence::Cut, "edit-cut", selection, [this] {
    Copy();
    ReplaceSelection({});
  });
  add("&Copy", QKeySequence::Copy, "edit-copy", selection, [this] { Copy(); });
  // The clipboard may have no data to offer, hence the null test. The action asks for the data
  // again when chosen, as it can have changed by then.
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  add("&Paste", QKeySequence::Paste, "edit-paste", clipboard && clipboard->hasText(),
      [this] { Paste(QGuiApplication::clipboard()->mimeData()); });
  add("Delete", std::nullopt, "edit-delete", selection,
      [this] { ReplaceSelection({}); });
  menu->addSeparator();
  add("Select All", QKeySequence::SelectAll, "select-all", Lines().Size() > 0,
      [this] { SelectAll(); });
  menu->addSeparator();
  QAction* clear = menu->addAction(QStringLiteral("ログを消去"));
  clear->setObjectName(QStringLiteral("ClearLog"));
  clear->setEnabled(Lines().Size() > 0);
  connect(clear, &QAction::triggered, this, &LogPane::ClearLog);
  return menu;
}

void LogPane::AddStepsAction(QMenu& menu, LineOrigin origin) {
  menu.addSeparator();
  QAction* steps = menu.addAction(QStringLiteral("手順を表示"));
  steps->setObjectName(QStringLiteral("ShowSteps"));
  // The window's own shortcut, shown where the menu shows shortcuts.
  steps->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  steps->setShortcutVisibleInContextMenu(true);
  connect(steps, &QAction::triggered, this, [this, origin] { emit StepsRequested(origin); });
  // Without a lookup function, or when it knows no step for this origin, a disabled entry says so;
  // the action above stays enabled.
  if (!has_step_ || !has_step_(origin)) {
    QAction* none = menu.addAction(QStringLiteral("（この行を書いた手順はありません）"));
    none->setObjectName(QStringLiteral("NoStep"));
    none->setEnabled(false);
  }
}

void LogPane::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard the menu is for the line of the caret.
  QPoint at = event->pos();
  std::int64_t position = caret_;
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const QRect caret = layout_.CaretRect(caret_, row_end_);
    // With the caret scrolled out of view its rectangle is empty, and the menu opens at the
    // event's own point.
    if (!caret.isEmpty()) at = caret.bottomLeft();
  } else {
    position = PositionAt(viewport()->mapFrom(this, event->pos()));
  }
  const std::unique_ptr<QMenu> menu = StandardMenu();
  AddStepsAction(*menu, Lines().Origin(Lines().LineAt(position)));
  menu->exec(event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(at)
                                                            : event->globalPos());
}

// ---- Steps ----

LineOrigin LogPane::OriginAtCaret() const { return Lines().Origin(Lines().LineAt(caret_)); }

bool LogPane::Holds(LineOrigin origin) const { return Lines().Find(origin).has_value(); }

bool LogPane::ShowTraceLine(LineOrigin origin) {
  const std::optional<std::int64_t> line = Lines().Find(origin);
  if (!line) return false;
  aim_x_.reset();
  // The anchor goes to the end of the line and the caret to its start, which selects the line and
  // scrolls its first row into view, even where it wraps over several.
  anchor_ = Lines().Start(*line) + Lines().Length(*line);
  MoveCaret(Lines().Start(*line), true);
  SelectionChanged();
  setFocus();
  return true;
}

