/*
 * Shows the log from the line store lines_ and lends the text to a LogEditor at the first edit.
 * While editor_ is null, lines_, caret_ and anchor_ hold the state, and painting, hit testing and
 * scrolling lay lines out anew as they need them. HandOver() moves text, selection and origins
 * into the editor and empties the store; Lines() brings them back through TakeBack(), so methods
 * used in both states ask editor_ first. The scroll bar counts lines, and shift_ is how many
 * pixels of the top line are scrolled off. Find runs over whichever holds the text.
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
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextLine>
#include <algorithm>

#include "log/LogAccessible.h"
#include "log/LogEditor.h"
#include "log/LogFindBar.h"

namespace {

// The margin a plain-text field keeps around its text, so that lines wrap
// where they did when the log was one.
constexpr int kMargin = 4;
constexpr qreal kTabStop = 80;

// A key that moves the caret, and whether it selects as it goes.
struct Move {
  QKeySequence::StandardKey key;
  bool select;
};

// Plain and selecting moves stand in pairs, so Moved() treats both alike and keyPressEvent() reads
// from `select` whether the anchor stays. A key missing here is no caret move to the pane.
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

// The text is looked up in the context Qt uses for its own text fields, so a loaded Qt translation
// covers it and otherwise the English stays. The shortcut goes in as text after a tab, which a
// menu shows in its shortcut column; the action gets no key of its own.
QString MenuText(const char* text, std::optional<QKeySequence::StandardKey> key) {
  QString shown = QCoreApplication::translate("QWidgetTextControl", text);
  const bool shortcuts = !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
                         QGuiApplication::styleHints()->showShortcutsInContextMenus();
  if (key && shortcuts) shown += u'\t' + QKeySequence(*key).toString(QKeySequence::NativeText);
  return shown;
}

}  // namespace

LogPane::LogPane(QWidget* parent) : QAbstractScrollArea(parent) {
  LogAccessible::Install();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(1);
  find_bar_ = new LogFindBar(this);
  find_bar_->hide();
  connect(find_bar_, &LogFindBar::TextEdited, this, [this] { FindFromBar(FindFrom::kHere); });
  connect(find_bar_, &LogFindBar::NextRequested, this, [this] { FindFromBar(FindFrom::kNext); });
  connect(find_bar_, &LogFindBar::PreviousRequested, this,
          [this] { FindFromBar(FindFrom::kPrevious); });
  connect(find_bar_, &LogFindBar::Closed, this, &LogPane::CloseFind);
  // The keys work wherever the focus is in the pane: the text, the editor,
  // the find bar.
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

QString LogPane::toPlainText() const {
  return editor_ ? editor_->Text() : lines_.Joined(0, lines_.Size());
}

// An open editor is thrown away without taking its text back, since the text is replaced; its
// origins go with it. The caret goes to the start and the view to the top.
void LogPane::setPlainText(const QString& text) {
  if (editor_) {
    delete editor_;
    editor_ = nullptr;
    origins_.clear();
    setFocusProxy(nullptr);
  }
  lines_.Assign(text);
  caret_ = anchor_ = 0;
  shift_ = 0;
  UpdateScrollRange();
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

void LogPane::setTabChangesFocus(bool changes) {
  tab_changes_focus_ = changes;
  if (editor_) editor_->setTabChangesFocus(changes);
}

// Ends an edit under way first, so the caller gets a store that holds the text. The reference is
// open to change; LinesAppended() afterwards brings scroll range, caret and view up to date.
LogLines& LogPane::Lines() {
  if (editor_) TakeBack();
  return lines_;
}

void LogPane::LinesAppended() {
  // The range comes first: MoveCaret() sets the scroll bar, which would cut a value beyond the old
  // range.
  UpdateScrollRange();
  // The newest line is the one to show, as when a line is added to the end.
  MoveCaret(lines_.Size(), false);
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(this, QAccessible::TextUpdated);
    QAccessible::updateAccessibility(&changed);
  }
}

// ---- Lines on screen ----

int LogPane::WrapWidth() const { return std::max(viewport()->width() - 2 * kMargin, 1); }

// Builds the layout afresh at each call and keeps none, so memory for layouts does not grow with
// the log; callers therefore walk as few lines as they can. Rows are stacked from y = 0, and an
// empty line still gets one row, on which paintEvent() relies when it asks for the last one.
std::unique_ptr<QTextLayout> LogPane::LayoutOf(std::int64_t line) const {
  auto layout = std::make_unique<QTextLayout>(lines_.Text(line), font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(kTabStop);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  layout->beginLayout();
  qreal y = 0;
  for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
    row.setLeadingIncluded(true);
    row.setLineWidth(WrapWidth());
    row.setPosition(QPointF(0, y));
    y += row.height();
  }
  layout->endLayout();
  return layout;
}

int LogPane::HeightOf(const QTextLayout& layout) const {
  return static_cast<int>(std::ceil(layout.boundingRect().height()));
}

// The top line may go as far as shows the last line at the bottom.
void LogPane::UpdateScrollRange() {
  int room = viewport()->height() - kMargin;
  std::int64_t top = lines_.Count() - 1;
  for (; top > 0; --top) {
    room -= HeightOf(*LayoutOf(top));
    if (room < 0) break;
  }
  if (room >= 0) top = 0;
  if (top > 0 && room < 0) ++top;
  const int lines = std::max(viewport()->height() / std::max(fontMetrics().lineSpacing(), 1), 1);
  verticalScrollBar()->setRange(0, static_cast<int>(std::max<std::int64_t>(top, 0)));
  verticalScrollBar()->setPageStep(lines);
}

void LogPane::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const std::int64_t top = verticalScrollBar()->value();
  int y = (top == 0 ? kMargin : 0) - shift_;
  const std::int64_t from = std::min(anchor_, caret_);
  const std::int64_t to = std::max(anchor_, caret_);
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  const QTextCharFormat found = FoundFormat();
  painter.setPen(palette().color(QPalette::Text));
  for (std::int64_t line = top; line < lines_.Count() && y < viewport()->height(); ++line) {
    const std::unique_ptr<QTextLayout> layout = LayoutOf(line);
    const std::int64_t start = lines_.Start(line);
    const std::int64_t end = start + lines_.Length(line);
    QList<QTextLayout::FormatRange> ranges;
    // Matches go in before the selection, so the selection is drawn over a match it overlaps.
    if (highlight_) {
      highlight_->Each(lines_.Utf8(line), lines_.Length(line), [&](qsizetype a, qsizetype b) {
        ranges.append({static_cast<int>(a), static_cast<int>(b - a), found});
      });
    }
    // Cuts the selection to this line: for a line at 100 to 120, a selection of 90 to 110 gives 0
    // to 10. An empty line gives no range, and its selected line end is filled below.
    if (from < to && from <= end && to > start) {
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
    if (hasFocus() && caret_ >= start && caret_ <= end) {
      layout->drawCursor(&painter, at, static_cast<int>(caret_ - start), 1);
    }
    y += HeightOf(*layout);
  }
}

void LogPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The find bar sets the viewport's lower margin, and the scroll range depends on the height that
  // leaves.
  PlaceFindBar();
  UpdateScrollRange();
  if (editor_) editor_->setGeometry(EditorRect());
}

// A scroll by the bar puts the new top line flush with the edge. ShowPosition() blocks the bar's
// signals, because this would otherwise undo its shift_.
void LogPane::scrollContentsBy(int, int) {
  shift_ = 0;
  viewport()->update();
}

// The column is clamped to the line, so a position beyond the text gives the end of the last line.
// Where a long line is kept in pieces, the position between two belongs to the later: with pieces
// at 0 and 2000, position 2000 is column 0 of the second.
LogPane::Place LogPane::PlaceOf(std::int64_t position) const {
  const std::int64_t line = lines_.LineAt(position);
  return {line, static_cast<qsizetype>(
                    std::clamp<std::int64_t>(position - lines_.Start(line), 0, lines_.Length(line)))};
}

// Measures lines from the top of the viewport until one reaches the point, then takes the row and
// the nearest gap between characters in it. A point above the text gives the start of the top
// line, one just below the last line falls in its last row.
std::int64_t LogPane::PositionAt(QPoint point) const {
  const std::int64_t top = verticalScrollBar()->value();
  int y = (top == 0 ? kMargin : 0) - shift_;
  if (point.y() < y) return lines_.Start(top);
  for (std::int64_t line = top; line < lines_.Count(); ++line) {
    const std::unique_ptr<QTextLayout> layout = LayoutOf(line);
    const int height = HeightOf(*layout);
    if (point.y() < y + height || line == lines_.Count() - 1) {
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine row = layout->lineAt(i);
        if (point.y() - y < row.y() + row.height() || i == layout->lineCount() - 1) {
          return lines_.Start(line) + row.xToCursor(point.x() - kMargin);
        }
      }
    }
    y += height;
    // Bounds the walk when a drag leaves the pane at the bottom: lines well past the viewport are
    // not laid out, and the point counts as the end of the text.
    if (y > viewport()->height() + height) break;
  }
  return lines_.Size();
}

// Gives an empty rectangle for a position in a line that is not on screen, and callers have to
// allow for that. The coordinates are the viewport's, or those of the editor's viewport while it
// has the text.
QRect LogPane::CharacterRect(std::int64_t position) const {
  if (editor_) {
    QTextCursor cursor(editor_->document());
    cursor.setPosition(static_cast<int>(std::min<std::int64_t>(position, TextSize())));
    return editor_->cursorRect(cursor);
  }
  const Place place = PlaceOf(position);
  const std::int64_t top = verticalScrollBar()->value();
  if (place.line < top) return {};
  int y = (top == 0 ? kMargin : 0) - shift_;
  for (std::int64_t line = top; line < lines_.Count() && y < viewport()->height(); ++line) {
    const std::unique_ptr<QTextLayout> layout = LayoutOf(line);
    if (line == place.line) {
      const QTextLine row = layout->lineForTextPosition(static_cast<int>(place.column));
      if (!row.isValid()) return {};
      const int x = static_cast<int>(row.cursorToX(static_cast<int>(place.column)));
      const int next = place.column < lines_.Length(line)
                           ? static_cast<int>(row.cursorToX(static_cast<int>(place.column) + 1))
                           : x + fontMetrics().averageCharWidth();
      return QRect(kMargin + x, y + static_cast<int>(row.y()), std::max(next - x, 1),
                   static_cast<int>(row.height()));
    }
    y += HeightOf(*layout);
  }
  return {};
}

// Scrolls so that the visual line of `position` is on screen, moving as
// little as may be.
void LogPane::ShowPosition(std::int64_t position) {
  const Place place = PlaceOf(position);
  QScrollBar& bar = *verticalScrollBar();
  const std::unique_ptr<QTextLayout> layout = LayoutOf(place.line);
  const QTextLine row = layout->lineForTextPosition(static_cast<int>(place.column));
  const int rowTop = row.isValid() ? static_cast<int>(row.y()) : 0;
  const int rowBottom = row.isValid() ? static_cast<int>(std::ceil(row.y() + row.height())) : 0;
  const std::int64_t top = bar.value();
  // Above the viewport: the row itself goes to the top. If it is the third row of its line, at y =
  // 32, the line becomes the top one with shift_ 32.
  if (place.line < top || (place.line == top && rowTop < shift_)) {
    const QSignalBlocker quiet(&bar);
    bar.setValue(static_cast<int>(place.line));
    shift_ = place.line == 0 ? 0 : rowTop;
    viewport()->update();
    return;
  }
  // Room from the top of the viewport to the bottom of the caret's row.
  int y = (top == 0 ? kMargin : 0) - shift_;
  for (std::int64_t line = top; line < place.line; ++line) {
    y += HeightOf(*LayoutOf(line));
    if (y > viewport()->height()) break;
  }
  if (y + rowBottom <= viewport()->height()) return;
  // Upwards from the caret's row until the viewport is full.
  int room = viewport()->height() - rowBottom;
  std::int64_t line = place.line;
  int shift = 0;
  // The row lies deeper in its line than the viewport is high, so its own line is the top one,
  // partly scrolled off: a row ending at 140 in a viewport of 100 gives a shift of 40. Runs once
  // at most, as room is then 0.
  while (room < 0) {
    shift = -room;
    room = 0;
  }
  while (room > 0 && line > 0) {
    const int height = HeightOf(*LayoutOf(line - 1));
    if (height > room) {
      shift = 0;
      break;
    }
    room -= height;
    --line;
  }
  if (line == 0 && room > 0) shift = 0;
  const QSignalBlocker quiet(&bar);
  bar.setValue(static_cast<int>(line));
  shift_ = line == place.line ? shift : 0;
  viewport()->update();
}

// ---- The caret and the selection ----

void LogPane::MoveCaret(std::int64_t position, bool keepAnchor) {
  // Positions may come in out of range and are clamped here. aim_x_ is left alone, so that
  // vertical moves can keep it, and telling others of a selection is left to the caller through
  // SelectionChanged().
  caret_ = std::clamp<std::int64_t>(position, 0, lines_.Size());
  if (!keepAnchor) anchor_ = caret_;
  ShowPosition(caret_);
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, static_cast<int>(caret_));
    QAccessible::updateAccessibility(&moved);
  }
}

// Kept apart from MoveCaret() because the selection's text is built in full here: a drag calls it
// once, when the button is let go. An empty selection leaves the platform's selection clipboard as
// it was.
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

std::int64_t LogPane::VerticalMove(std::int64_t position, int visualLines) const {
  Place place = PlaceOf(position);
  std::unique_ptr<QTextLayout> layout = LayoutOf(place.line);
  QTextLine row = layout->lineForTextPosition(static_cast<int>(place.column));
  // The first vertical move records the x it starts from and later ones aim at it, so going from x
  // 300 through a row that ends at 50 comes back to 300 in the next long row. Other caret keys and
  // a mouse press forget it.
  if (!aim_x_) aim_x_ = row.cursorToX(static_cast<int>(place.column));
  int index = row.lineNumber();
  for (int step = 0; step < std::abs(visualLines); ++step) {
    if (visualLines > 0) {
      if (index + 1 < layout->lineCount()) {
        ++index;
      } else if (place.line + 1 < lines_.Count()) {
        // Entering another line starts at its first row going down, and at its last going up;
        // running out of lines gives the end or the start of the text, even in the middle of a
        // page.
        layout = LayoutOf(++place.line);
        index = 0;
      } else {
        return lines_.Size();
      }
    } else {
      if (index > 0) {
        --index;
      } else if (place.line > 0) {
        layout = LayoutOf(--place.line);
        index = layout->lineCount() - 1;
      } else {
        return 0;
      }
    }
  }
  return lines_.Start(place.line) + layout->lineAt(index).xToCursor(*aim_x_);
}

// Gives where the key would take the caret without moving it, or nothing if it is no caret move.
// Vertical moves are answered in the first switch, before aim_x_ is forgotten.
std::optional<std::int64_t> LogPane::Moved(const QKeyEvent& event) const {
  const Move* move = MoveOf(event);
  if (!move) return std::nullopt;
  const Place place = PlaceOf(caret_);
  const auto layout = [this, &place] { return LayoutOf(place.line); };
  const int page = std::max(viewport()->height() / std::max(fontMetrics().lineSpacing(), 1), 1);
  switch (move->key) {
    case QKeySequence::MoveToNextLine:
    case QKeySequence::SelectNextLine:
      return VerticalMove(caret_, 1);
    case QKeySequence::MoveToPreviousLine:
    case QKeySequence::SelectPreviousLine:
      return VerticalMove(caret_, -1);
    case QKeySequence::MoveToNextPage:
    case QKeySequence::SelectNextPage:
      return VerticalMove(caret_, page);
    case QKeySequence::MoveToPreviousPage:
    case QKeySequence::SelectPreviousPage:
      return VerticalMove(caret_, -page);
    default:
      break;
  }
  aim_x_.reset();
  switch (move->key) {
    case QKeySequence::MoveToNextChar:
    case QKeySequence::SelectNextChar:
    case QKeySequence::MoveToNextWord:
    case QKeySequence::SelectNextWord: {
      // At the end of a line the step crosses the line end, for words as for characters: a line of
      // 5 at 10 ends at 15, and 16 starts the next. The layout knows its own line alone and could
      // not go on.
      if (place.column == lines_.Length(place.line)) return std::min(caret_ + 1, lines_.Size());
      const bool word = move->key == QKeySequence::MoveToNextWord ||
                        move->key == QKeySequence::SelectNextWord;
      return lines_.Start(place.line) +
             layout()->nextCursorPosition(static_cast<int>(place.column),
                                          word ? QTextLayout::SkipWords
                                               : QTextLayout::SkipCharacters);
    }
    case QKeySequence::MoveToPreviousChar:
    case QKeySequence::SelectPreviousChar:
    case QKeySequence::MoveToPreviousWord:
    case QKeySequence::SelectPreviousWord: {
      if (place.column == 0) return std::max<std::int64_t>(caret_ - 1, 0);
      const bool word = move->key == QKeySequence::MoveToPreviousWord ||
                        move->key == QKeySequence::SelectPreviousWord;
      return lines_.Start(place.line) +
             layout()->previousCursorPosition(static_cast<int>(place.column),
                                              word ? QTextLayout::SkipWords
                                                   : QTextLayout::SkipCharacters);
    }
    case QKeySequence::MoveToStartOfLine:
    case QKeySequence::SelectStartOfLine:
      return lines_.Start(place.line) +
             layout()->lineForTextPosition(static_cast<int>(place.column)).textStart();
    case QKeySequence::MoveToEndOfLine:
    case QKeySequence::SelectEndOfLine: {
      const auto shown = layout();
      const QTextLine row = shown->lineForTextPosition(static_cast<int>(place.column));
      // The end of a wrapped row is the same position as the start of the next, where the caret
      // would be shown.
      qsizetype end = row.textStart() + row.textLength();
      // A wrapped row ends before the space it broke at.
      if (row.lineNumber() + 1 < shown->lineCount() && end > row.textStart() &&
          shown->text()[end - 1].isSpace()) {
        --end;
      }
      return lines_.Start(place.line) + end;
    }
    case QKeySequence::MoveToStartOfBlock:
    case QKeySequence::SelectStartOfBlock:
      return lines_.Start(place.line);
    case QKeySequence::MoveToEndOfBlock:
    case QKeySequence::SelectEndOfBlock:
      return lines_.Start(place.line) + lines_.Length(place.line);
    case QKeySequence::MoveToStartOfDocument:
    case QKeySequence::SelectStartOfDocument:
      return 0;
    case QKeySequence::MoveToEndOfDocument:
    case QKeySequence::SelectEndOfDocument:
      return lines_.Size();
    default:
      return std::nullopt;
  }
}

// The document counts the end of its last paragraph as a character, hence less one. In the editor
// the breaks between pieces of a long line count as well, so the size can differ from the store's
// for the same text.
std::int64_t LogPane::TextSize() const {
  return editor_ ? editor_->document()->characterCount() - 1 : lines_.Size();
}

// The ends may come in either order and are counted as the present holder of the text counts them.
// A cursor's text has U+2029 for a paragraph end and U+2028 for a line break within one; both
// become '\n'.
QString LogPane::TextRange(std::int64_t from, std::int64_t to) const {
  if (from > to) std::swap(from, to);
  if (editor_) {
    QTextCursor cursor(editor_->document());
    cursor.setPosition(static_cast<int>(from));
    cursor.setPosition(static_cast<int>(std::min(to, TextSize())), QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n')
        .replace(QChar::LineSeparator, u'\n');
  }
  return lines_.Joined(from, to);
}

std::int64_t LogPane::CaretPosition() const {
  return editor_ ? editor_->textCursor().position() : caret_;
}

std::int64_t LogPane::AnchorPosition() const {
  return editor_ ? editor_->textCursor().anchor() : anchor_;
}

void LogPane::SetSelection(std::int64_t anchor, std::int64_t caret) {
  if (editor_) {
    QTextCursor cursor(editor_->document());
    cursor.setPosition(static_cast<int>(std::clamp<std::int64_t>(anchor, 0, TextSize())));
    cursor.setPosition(static_cast<int>(std::clamp<std::int64_t>(caret, 0, TextSize())),
                       QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
    return;
  }
  anchor_ = std::clamp<std::int64_t>(anchor, 0, lines_.Size());
  MoveCaret(caret, true);
  SelectionChanged();
}

std::pair<std::int64_t, std::int64_t> LogPane::LineAround(std::int64_t position) const {
  if (editor_) {
    const QTextBlock block =
        editor_->document()->findBlock(static_cast<int>(std::min(position, TextSize())));
    return {block.position(), block.position() + block.length() - 1};
  }
  const std::int64_t line = lines_.LineAt(position);
  return {lines_.Start(line), lines_.Start(line) + lines_.Length(line)};
}

void LogPane::Copy() const {
  if (anchor_ == caret_) return;
  QGuiApplication::clipboard()->setText(TextRange(anchor_, caret_));
}

void LogPane::SelectAll() {
  // Set directly, as MoveCaret() would scroll the view to the end.
  anchor_ = 0;
  caret_ = lines_.Size();
  viewport()->update();
  SelectionChanged();
}

// ---- Keys, mouse, input method ----

bool LogPane::IsEdit(const QKeyEvent& event) const {
  // Decides which keys bring the editor in. The standard keys are asked first, because their
  // bindings differ by platform and may carry Control, which the test at the end refuses.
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
  const QString text = event.text();
  // A modifier pressed alone has no text, and with Control or Meta a letter is a command, so
  // neither starts an edit.
  return !text.isEmpty() && (text[0].isPrint() || text[0] == u'\t') &&
         !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

bool LogPane::event(QEvent* event) {
  // Once the editor edits, what is meant for the pane is meant for it; what
  // the editor lets go on to its parent is nobody's.
  if (forwarding_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                      event->type() == QEvent::ShortcutOverride ||
                      event->type() == QEvent::InputMethod)) {
    // Qt passes a key the editor ignores to its parent, which is this pane; sending it on once
    // more would go round without end.
    event->ignore();
    return false;
  }
  if (editor_) {
    const QScopedValueRollback forwarding(forwarding_, true);
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride: {
        auto& key = static_cast<QKeyEvent&>(*event);
        QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                       static_cast<ushort>(key.count()));
        QCoreApplication::sendEvent(editor_, &copy);
        event->setAccepted(copy.isAccepted());
        return true;
      }
      case QEvent::InputMethod: {
        auto& input = static_cast<QInputMethodEvent&>(*event);
        QInputMethodEvent copy(input.preeditString(), input.attributes());
        copy.setCommitString(input.commitString(), input.replacementStart(),
                             input.replacementLength());
        QCoreApplication::sendEvent(editor_, &copy);
        return true;
      }
      default:
        break;
    }
  }
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt deliver the key as a press here. Undo and redo are claimed
    // too, though the pane has nothing to undo, so that the window's own do not fire.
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
    MoveCaret(*to, select);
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
  // Nothing to undo until the text is edited.
  if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) return;
  if (IsEdit(*event)) {
    // The key that starts the edit is sent on to the new editor, or the first character typed
    // would be lost.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                   event->isAutoRepeat(), static_cast<ushort>(event->count()));
    LogEditor& editor = HandOver();
    const QScopedValueRollback forwarding(forwarding_, true);
    QCoreApplication::sendEvent(&editor, &copy);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void LogPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::int64_t at = PositionAt(event->position().toPoint());
  aim_x_.reset();
  selecting_ = true;
  MoveCaret(at, event->modifiers() & Qt::ShiftModifier);
}

void LogPane::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  MoveCaret(PositionAt(event->position().toPoint()), true);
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
    // Both ends go to the point before HandOver(), which gives them to the editor's cursor: the
    // paste goes in there and replaces no selection.
    anchor_ = caret_ = PositionAt(event->position().toPoint());
    HandOver().Paste(selection);
  }
}

// The word as the editor selects it: one line in a document of its own.
void LogPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Place place = PlaceOf(PositionAt(event->position().toPoint()));
  QTextDocument line(lines_.Text(place.line));
  QTextCursor cursor(&line);
  cursor.setPosition(static_cast<int>(place.column));
  cursor.select(QTextCursor::WordUnderCursor);
  // Offsets in the one-line document are columns: for a line at 40 and a word at 3 to 8, the
  // anchor is 43 and the caret 48.
  anchor_ = lines_.Start(place.line) + cursor.anchor();
  MoveCaret(lines_.Start(place.line) + cursor.position(), true);
  SelectionChanged();
}

void LogPane::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void LogPane::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void LogPane::inputMethodEvent(QInputMethodEvent* event) {
  // An event with neither committed nor preedit text would bring in the editor although nothing
  // was typed.
  if (event->commitString().isEmpty() && event->preeditString().isEmpty()) return;
  QInputMethodEvent copy(event->preeditString(), event->attributes());
  copy.setCommitString(event->commitString(), event->replacementStart(),
                       event->replacementLength());
  LogEditor& editor = HandOver();
  const QScopedValueRollback forwarding(forwarding_, true);
  QCoreApplication::sendEvent(&editor, &copy);
}

QVariant LogPane::inputMethodQuery(Qt::InputMethodQuery query) const {
  const Place place = PlaceOf(caret_);
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
      return CharacterRect(caret_).translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImSurroundingText:
      // The input method sees one line of the store as its surroundings, so caret and anchor are
      // given as columns in it; an anchor in another line is clamped, to 0 if it lies before and
      // to the line's length if after.
      return lines_.Text(place.line);
    case Qt::ImCursorPosition:
      return static_cast<int>(place.column);
    case Qt::ImAnchorPosition:
      return static_cast<int>(std::clamp<std::int64_t>(anchor_ - lines_.Start(place.line), 0,
                                                       lines_.Length(place.line)));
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
  anchor_ = caret_ = PositionAt(event->position().toPoint());
  HandOver().Paste(event->mimeData());
  event->acceptProposedAction();
}

// ---- The context menu ----

// Qt's own words for a text field's menu, the shortcuts shown as Qt shows
// them; the editing entries hand the text to the editor first.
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
  add("&Undo", QKeySequence::Undo, "edit-undo", false, [] {});
  add("&Redo", QKeySequence::Redo, "edit-redo", false, [] {});
  menu->addSeparator();
  add("Cu&t", QKeySequence::Cut, "edit-cut", selection, [this] { HandOver().cut(); });
  add("&Copy", QKeySequence::Copy, "edit-copy", selection, [this] { Copy(); });
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  add("&Paste", QKeySequence::Paste, "edit-paste", clipboard && clipboard->hasText(),
      [this] { HandOver().paste(); });
  // The cursor is a copy, but it edits the editor's document all the same.
  add("Delete", std::nullopt, "edit-delete", selection,
      [this] { HandOver().textCursor().removeSelectedText(); });
  menu->addSeparator();
  add("Select All", QKeySequence::SelectAll, "select-all", lines_.Size() > 0,
      [this] { SelectAll(); });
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
  // An origin without a step, or no has_step_ set, adds a disabled note; the entry above it stays
  // enabled and its signal still carries the origin.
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
    const QRect caret = CharacterRect(caret_);
    if (!caret.isEmpty()) at = caret.bottomLeft();
  } else {
    position = PositionAt(viewport()->mapFrom(this, event->pos()));
  }
  const std::unique_ptr<QMenu> menu = StandardMenu();
  AddStepsAction(*menu, lines_.Origin(lines_.LineAt(position)));
  menu->exec(event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(at)
                                                            : event->globalPos());
}

// ---- Steps ----

LineOrigin LogPane::OriginOfBlock(int block) const {
  return OriginOf(editor_->document()->findBlockByNumber(block));
}

LineOrigin LogPane::OriginOf(const QTextBlock& block) const {
  // The user state is the paragraph's index in origins_, as Load() set it. A new paragraph has -1
  // and a split-off one -2 or less; both are nobody's.
  const int state = block.userState();
  return state >= 0 && static_cast<std::size_t>(state) < origins_.size() ? origins_[state]
                                                                         : LineOrigin{};
}

LineOrigin LogPane::OriginAtCaret() const {
  if (editor_) return OriginOfBlock(editor_->textCursor().blockNumber());
  return lines_.Origin(lines_.LineAt(caret_));
}

bool LogPane::Holds(LineOrigin origin) const {
  if (!editor_) return lines_.Find(origin).has_value();
  for (QTextBlock b = editor_->document()->begin(); b.isValid(); b = b.next()) {
    if (OriginOf(b) == origin) return true;
  }
  return false;
}

bool LogPane::ShowTraceLine(LineOrigin origin) {
  if (editor_) {
    for (QTextBlock b = editor_->document()->begin(); b.isValid(); b = b.next()) {
      if (OriginOf(b) == origin && !LogEditor::ContinuesLine(b)) {
        QTextCursor cursor(b);
        // The cursor ends at the start of the line, with the anchor at its end, so the view shows
        // where the line begins.
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.setPosition(b.position(), QTextCursor::KeepAnchor);
        editor_->setTextCursor(cursor);
        editor_->centerCursor();
        editor_->setFocus();
        return true;
      }
    }
    return false;
  }
  const std::optional<std::int64_t> line = lines_.Find(origin);
  if (!line) return false;
  anchor_ = lines_.Start(*line) + lines_.Length(*line);
  MoveCaret(lines_.Start(*line), true);
  SelectionChanged();
  setFocus();
  return true;
}

// ---- Handing the text over and back ----

namespace {

// The user state of a paragraph split off a trace line's paragraph: nobody's
// line, but the trace line's again when it is joined back (the document
// keeps the later paragraph's state when two are joined, and puts a split
// line's state on the part before the break).
constexpr int SplitOff(int state) { return -2 - state; }
// States from -2 down are those SplitOff() makes: 0 becomes -2 and 5 becomes -7, and applying it
// again gives 0 and 5 back. That leaves -1 free for a paragraph of the user's.
constexpr bool IsSplitOff(int state) { return state <= -2; }

}  // namespace

// Keeps each paragraph's trace line where the edit at `position` left its
// text:
// - a paragraph all of whose text the edit put in, or that it emptied,
//   holds nothing of the line it was: it is the user's;
// - a line end typed into a trace line leaves the line with the part that
//   holds more of its text (Enter at the start of a line moves it down with
//   its text); a part after the break that does not have it is marked as
//   split off;
// - joining a split-off paragraph back, as undo does, gives the line back.
void LogPane::FollowEdit(QTextDocument& document, int position, int removed, int added,
                         bool joined) {
  QTextBlock block = document.findBlock(position);
  // Joining back a paragraph split off state 5 leaves -7 here, which turns into 5 again.
  if (joined && IsSplitOff(block.userState())) block.setUserState(SplitOff(block.userState()));
  // The paragraph starts at the edit and is as long as what was added, so none of its old text is
  // left: a line of 20 replaced by one typed letter has length 1 and added 1. Emptied, both are 0.
  if (removed > 0 && block.position() == position && block.length() - 1 == added) {
    block.setUserState(-1);
    return;
  }
  if (added == 0 || removed > 0) return;
  QTextBlock last = document.findBlock(position + added);
  const int state = block.userState();
  if (last == block || state < 0) return;
  // Text kept before the break and after it. Enter at the start of a line of 20 gives 0 and 20,
  // and the line moves to the later paragraph; Enter after 15 gives 15 and 5, and the earlier
  // keeps it. Equal halves leave it with the earlier.
  const int head = position - block.position();
  const int tail = last.position() + last.length() - 1 - (position + added);
  if (head < tail) {
    // Undo joins the parts into the later one, which has the line.
    last.setUserState(state);
    block.setUserState(-1);
  } else if (last.userState() == -1) {
    last.setUserState(SplitOff(state));
  }
}

LogEditor& LogPane::HandOver() {
  // Once the editor is there it is just returned, so each edit may call this. The steps below
  // depend on their order, as text, selection and origins have to be out of the store before it is
  // emptied.
  if (editor_) return *editor_;
  auto* editor = new LogEditor(this);
  editor->setObjectName(QStringLiteral("LogEditor"));
  editor->setFrameStyle(frameStyle());
  editor->setVerticalScrollBarPolicy(verticalScrollBarPolicy());
  editor->setHorizontalScrollBarPolicy(horizontalScrollBarPolicy());
  editor->setTabChangesFocus(tab_changes_focus_);
  editor->setAccessibleName(accessibleName());
  editor->setAccessibleDescription(accessibleDescription());
  editor->setToolTip(toolTip());
  editor->setFont(font());
  const std::vector<std::int64_t> breaks = editor->Load(lines_);
  // Positions in the store move by the paragraph breaks put into long lines.
  const auto place = [&breaks](std::int64_t position) {
    // Each break before the position adds one: with breaks at 2000 and 4000, position 2500 becomes
    // 2501 and 4500 becomes 4502, while 2000 stays at the end of the first piece.
    return position + (std::lower_bound(breaks.begin(), breaks.end(), position) - breaks.begin());
  };
  QTextCursor cursor(editor->document());
  cursor.setPosition(static_cast<int>(place(anchor_)));
  cursor.setPosition(static_cast<int>(place(caret_)), QTextCursor::KeepAnchor);
  editor->setTextCursor(cursor);
  // Indexed by the user state Load() gave the paragraphs, so there is one entry to each line of
  // the store.
  origins_.resize(static_cast<std::size_t>(lines_.Count()));
  for (std::int64_t line = 0; line < lines_.Count(); ++line) {
    origins_[static_cast<std::size_t>(line)] = lines_.Origin(line);
  }
  // The editor has the text now; the store lets its memory go.
  LogLines().Swap(lines_);
  // Connected after Load(), so that loading is not followed as an edit. `blocks` keeps the
  // paragraph count from before the change; fewer afterwards means that paragraphs were joined.
  // The editor is the context, so the connection ends with it.
  connect(editor->document(), &QTextDocument::contentsChange, editor,
          [document = editor->document(), blocks = editor->document()->blockCount()](
              int position, int removed, int added) mutable {
            const bool joined = document->blockCount() < blocks;
            blocks = document->blockCount();
            FollowEdit(*document, position, removed, added, joined);
          });
  connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &LogPane::HighlightInEditor);
  connect(editor->document(), &QTextDocument::contentsChanged, this,
          &LogPane::HighlightInEditor);
  connect(editor, &LogEditor::MenuOpening, this,
          [this](QMenu* menu, int block) { AddStepsAction(*menu, OriginOfBlock(block)); });
  // Read before the focus proxy is set, after which the question would go to the editor.
  const bool focused = hasFocus();
  editor->setGeometry(EditorRect());
  editor->show();
  editor->raise();
  editor_ = editor;
  setFocusProxy(editor);
  if (focused) editor->setFocus();
  editor->ensureCursorVisible();
  HighlightInEditor();
  return *editor;
}

// Needs an editor. Rebuilds the store from its paragraphs: `line` gathers the text until a
// paragraph begins a new line, and then goes in with the origin of its first paragraph;
// AppendText() splits long ones into pieces again.
void LogPane::TakeBack() {
  const QTextDocument& document = *editor_->document();
  const int caret = editor_->textCursor().position();
  const int anchor = editor_->textCursor().anchor();
  std::int64_t breaks = 0;
  std::int64_t caretAt = caret;
  std::int64_t anchorAt = anchor;
  LogLines taken;
  taken.Reset();
  QString line;
  LineOrigin origin;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    if (block.blockNumber() > 0 && LogEditor::ContinuesLine(block)) {
      // No line end of the user's: the positions after it move back by one.
      ++breaks;
      // Each continuation at or before the caret takes one off, the reverse of HandOver(): with a
      // break at 2000 the next piece starts at 2001, and caret 2501 becomes 2500.
      if (block.position() <= caret) caretAt = caret - breaks;
      if (block.position() <= anchor) anchorAt = anchor - breaks;
    } else {
      if (block.blockNumber() > 0) taken.AppendText(line, origin);
      line.clear();
      origin = OriginOf(block);
    }
    // Lines that share a paragraph, pasted, are the user's own.
    for (qsizetype from = 0;;) {
      const qsizetype end = text.indexOf(QChar::LineSeparator, from);
      line += QStringView(text).sliced(from, (end < 0 ? text.size() : end) - from);
      if (end < 0) break;
      // The part before the first separator keeps the paragraph's origin and the parts after it
      // have none. A separator counts one position, as the line end it becomes does, so the caret
      // needs no correction for it.
      taken.AppendText(line, origin);
      line.clear();
      origin = {};
      from = end + 1;
    }
  }
  taken.AppendText(line, origin);
  lines_.Swap(taken);
  // Asked before the editor is deleted; the proxy goes first too, so that setFocus() below reaches
  // the pane itself.
  const bool focused = editor_->hasFocus();
  setFocusProxy(nullptr);
  delete editor_;
  editor_ = nullptr;
  origins_.clear();
  origins_.shrink_to_fit();
  if (focused) setFocus();
  anchor_ = std::clamp<std::int64_t>(anchorAt, 0, lines_.Size());
  caret_ = std::clamp<std::int64_t>(caretAt, 0, lines_.Size());
  UpdateScrollRange();
  viewport()->update();
}

// ---- Find ----

QRect LogPane::EditorRect() const {
  return find_bar_->isVisible() ? rect().adjusted(0, 0, 0, -find_bar_->height()) : rect();
}

void LogPane::PlaceFindBar() {
  const int height = find_bar_->isVisible() ? find_bar_->sizeHint().height() : 0;
  // Takes the bar's row off the viewport, so that no text lies under it; 0 gives it back when the
  // bar is hidden.
  setViewportMargins(0, 0, 0, height);
  if (height > 0) {
    const int frame = frameWidth();
    // Beside the vertical scroll bar, which runs down the pane's whole height.
    const QScrollBar& bar = *verticalScrollBar();
    const int room = width() - 2 * frame - (bar.isVisible() ? bar.width() : 0);
    find_bar_->setGeometry(frame, this->height() - frame - height, room, height);
  }
  if (editor_) editor_->setGeometry(EditorRect());
}

void LogPane::OpenFind() {
  // A selection within one line is what the user looks for, as a text
  // field's find takes it.
  QString selected;
  const std::int64_t anchor = AnchorPosition();
  const std::int64_t caret = CaretPosition();
  // The limit keeps a large selection from being fetched and put into the text field: 200
  // positions are taken, 201 are not.
  if (anchor != caret && std::abs(caret - anchor) <= 200) {
    selected = TextRange(anchor, caret);
    if (selected.contains(u'\n')) selected.clear();
  }
  find_bar_->show();
  PlaceFindBar();
  UpdateScrollRange();
  find_bar_->Open(selected);
  // Open() sets the text without a signal, so the search is started here.
  if (!find_bar_->Text().isEmpty()) FindFromBar(FindFrom::kHere);
}

void LogPane::CloseFind() {
  const bool focused = find_bar_->isAncestorOf(QApplication::focusWidget());
  find_bar_->hide();
  // Dropped before HighlightInEditor(), which then clears the marks. The text sought stays in the
  // bar, so F3 can go on with it.
  highlight_.reset();
  PlaceFindBar();
  UpdateScrollRange();
  viewport()->update();
  HighlightInEditor();
  if (focused) setFocus();
}

void LogPane::FindFromBar(FindFrom from) {
  if (!find_bar_->isVisible()) {
    find_bar_->show();
    PlaceFindBar();
  }
  const FindResult result = Find(find_bar_->Text(), from);
  find_bar_->ShowResult(result.index, result.count, result.wrapped, from == FindFrom::kPrevious);
}

void LogPane::ForEachMatch(const LogSearch& search,
                           const std::function<void(std::int64_t, std::int64_t)>& found) const {
  // Positions are those of the present holder of the text, so they can be used with its cursor as
  // they are. Each paragraph or line is searched by itself, in order, which the numbering in
  // Find() needs.
  if (editor_) {
    for (QTextBlock b = editor_->document()->begin(); b.isValid(); b = b.next()) {
      const std::int64_t start = b.position();
      search.Each(b.text(), [&](qsizetype s, qsizetype e) { found(start + s, start + e); });
    }
    return;
  }
  for (std::int64_t line = 0; line < lines_.Count(); ++line) {
    const std::int64_t start = lines_.Start(line);
    search.Each(lines_.Utf8(line), lines_.Length(line),
                [&](qsizetype s, qsizetype e) { found(start + s, start + e); });
  }
}

LogPane::FindResult LogPane::Find(const QString& text, FindFrom from) {
  LogSearch search(text);
  FindResult result;
  if (search.IsEmpty()) {
    highlight_.reset();
    viewport()->update();
    return result;
  }
  const std::int64_t anchor = AnchorPosition();
  const std::int64_t caret = CaretPosition();
  // The search goes from the selection's start. For the next match it starts one further, or the
  // selected match would be found again; while the user types it does not, so the selected match
  // stays as long as it still fits.
  const std::int64_t start = std::min(anchor, caret);
  // The first match at or after `after`, or the last before `start`.
  const std::int64_t after = from == FindFrom::kNext && anchor != caret ? start + 1 : start;
  struct Span {
    std::int64_t start = -1;
    std::int64_t end = -1;
    std::int64_t index = 0;
  };
  Span first, last, chosen;
  // One pass counts and chooses. With matches at 5, 20 and 40 and the one at 20 selected, kNext
  // takes the first from 21 on, 40 with index 3, and kPrevious overwrites its choice up to the
  // last before 20, which is 5 with index 1.
  ForEachMatch(search, [&](std::int64_t s, std::int64_t e) {
    ++result.count;
    const Span span{s, e, result.count};
    if (first.index == 0) first = span;
    last = span;
    if (from == FindFrom::kPrevious ? s < start : (s >= after && chosen.index == 0)) chosen = span;
  });
  // Nothing in that direction: after 40, kNext comes round to 5, and before 5, kPrevious to 40.
  // With no match at all nothing is chosen and `wrapped` stays as it was.
  if (chosen.index == 0 && result.count > 0) {
    chosen = from == FindFrom::kPrevious ? last : first;
    result.wrapped = true;
  }
  result.index = chosen.index;
  if (chosen.index > 0) {
    if (editor_) {
      QTextCursor cursor(editor_->document());
      cursor.setPosition(static_cast<int>(chosen.start));
      cursor.setPosition(static_cast<int>(chosen.end), QTextCursor::KeepAnchor);
      editor_->setTextCursor(cursor);
      editor_->centerCursor();
    } else {
      anchor_ = chosen.start;
      MoveCaret(chosen.end, true);
      SelectionChanged();
    }
  }
  // Kept for paintEvent() and, in the editor, for each later scroll or change, also when nothing
  // matched, as a later edit may bring a match.
  highlight_.emplace(search);
  viewport()->update();
  HighlightInEditor();
  return result;
}

// The editor draws its own text: the matches on screen are marked in it as
// extra selections, again whenever it scrolls or its text changes.
void LogPane::HighlightInEditor() {
  if (!editor_) return;
  QList<QTextEdit::ExtraSelection> marks;
  if (highlight_) {
    const QTextCharFormat found = FoundFormat();
    // The paragraph at the lower edge is the last one marked, so the cost of a scroll depends on
    // the screen and not on the log.
    const QTextBlock last =
        editor_->cursorForPosition(QPoint(0, editor_->viewport()->height())).block();
    for (QTextBlock block = editor_->cursorForPosition(QPoint(0, 0)).block(); block.isValid();
         block = block.next()) {
      highlight_->Each(block.text(), [&](qsizetype s, qsizetype e) {
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + static_cast<int>(s));
        cursor.setPosition(block.position() + static_cast<int>(e), QTextCursor::KeepAnchor);
        marks.append({cursor, found});
      });
      if (block == last) break;
    }
  }
  // Replaces the former marks, and an empty list removes them. Extra selections are no part of the
  // document, so this does not set off contentsChanged and come back here.
  editor_->setExtraSelections(marks);
}
