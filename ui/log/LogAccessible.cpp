/*
 * Presents the log pane to accessibility clients as one editable text addressed by character
 * offsets. Install registers Make with Qt, which calls it when an object needs an interface. No
 * text, caret or selection is kept here: the pane is asked at each call, and its 64-bit positions
 * are narrowed to the int offsets Qt uses. The lookups before and after an offset are built on
 * textAtOffset and rely on its -1 for an offset outside the text.
 */
#include "log/LogAccessible.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "log/LogPane.h"

namespace {

// Qt offers a factory objects of other classes as well; null leaves those to the other factories.
QAccessibleInterface* Make(const QString& className, QObject* object) {
  if (className != QLatin1String("LogPane") || !object || !object->isWidgetType()) return nullptr;
  auto* pane = qobject_cast<LogPane*>(object);
  return pane ? new LogAccessible(*pane) : nullptr;
}

}  // namespace

LogAccessible::LogAccessible(LogPane& pane) : QAccessibleWidget(&pane, QAccessible::EditableText) {}

void LogAccessible::Install() {
  // The initializer of a static runs once, so further calls of Install change nothing.
  static const bool installed = [] {
    QAccessible::installFactory(Make);
    return true;
  }();
  Q_UNUSED(installed);
}

// The cast holds because the constructor takes nothing but a LogPane.
LogPane& LogAccessible::Pane() const { return *static_cast<LogPane*>(widget()); }

void* LogAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The text interface is a second base class with an address of its own. The cast must come
  // before the pointer turns into void*, as the caller casts it straight back to that interface.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LogAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.multiLine = true;
  state.selectableText = true;
  state.focusable = true;
  return state;
}

QString LogAccessible::text(QAccessible::Text t) const {
  // The value is the text itself, for readers that ask for it so.
  if (t == QAccessible::Value) return Pane().toPlainText();
  return QAccessibleWidget::text(t);
}

void LogAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // The pane has one selection at most, so index 0 is the only valid one; any other reads as the
  // empty range 0..0.
  if (selectionIndex != 0 || selectionCount() == 0) return;
  // The anchor lies behind the caret when the user selected backwards: anchor 9 and caret 4 are
  // reported as 4..9.
  const std::int64_t anchor = Pane().AnchorPosition();
  const std::int64_t caret = Pane().CaretPosition();
  *startOffset = static_cast<int>(std::min(anchor, caret));
  *endOffset = static_cast<int>(std::max(anchor, caret));
}

int LogAccessible::selectionCount() const {
  return Pane().AnchorPosition() != Pane().CaretPosition() ? 1 : 0;
}

// With room for a single selection, adding one replaces what was selected.
void LogAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void LogAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  // Collapses the selection onto the caret, which therefore stays where it is.
  Pane().SetSelection(Pane().CaretPosition(), Pane().CaretPosition());
}

void LogAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  Pane().SetSelection(startOffset, endOffset);
}

int LogAccessible::cursorPosition() const { return static_cast<int>(Pane().CaretPosition()); }

void LogAccessible::setCursorPosition(int position) { Pane().SetSelection(position, position); }

QString LogAccessible::text(int startOffset, int endOffset) const {
  return Pane().TextRange(startOffset, endOffset);
}

// Lines and paragraphs are the pane's lines; the whole text is asked for
// without a boundary; words and sentences are found within the line.
QString LogAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                    int* startOffset, int* endOffset) const {
  const std::int64_t size = Pane().TextSize();
  *startOffset = *endOffset = -1;
  // An offset equal to the size is valid: it is the caret's place after the last character.
  if (offset < 0 || offset > size) return {};
  if (boundaryType == QAccessible::NoBoundary) {
    *startOffset = 0;
    *endOffset = static_cast<int>(size);
    return Pane().TextRange(0, size);
  }
  const auto [start, end] = Pane().LineAround(offset);
  if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary) {
    // A line is read with its line end, as the bridges expect.
    const std::int64_t through = std::min(end + 1, size);
    *startOffset = static_cast<int>(start);
    *endOffset = static_cast<int>(through);
    return Pane().TextRange(start, through);
  }
  if (boundaryType == QAccessible::CharBoundary) {
    // At the very end of the text this gives an empty range.
    const std::int64_t next = std::min<std::int64_t>(offset + 1, size);
    *startOffset = offset;
    *endOffset = static_cast<int>(next);
    return Pane().TextRange(offset, next);
  }
  const QString line = Pane().TextRange(start, end);
  const auto type = boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                              : QTextBoundaryFinder::Sentence;
  QTextBoundaryFinder finder(type, line);
  // The finder sees this line alone, so its positions count from the line's start.
  finder.setPosition(static_cast<qsizetype>(offset - start));
  qsizetype from = finder.position();
  // Inside a word, or just behind one, the search goes back to the word's start. In the line "foo
  // bar", offsets 0 to 3 all give "foo" and offset 4 gives "bar".
  if (!finder.isAtBoundary() || (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem)) {
    from = finder.toPreviousBoundary();
    if (from < 0) from = 0;
  }
  // A step back that found nothing leaves the finder without a valid position, so it is set again
  // before looking forward.
  finder.setPosition(from);
  qsizetype to = finder.toNextBoundary();
  // No boundary ahead, as in an empty line, means the range runs to the line's end.
  if (to < 0) to = line.size();
  *startOffset = static_cast<int>(start + from);
  *endOffset = static_cast<int>(start + to);
  return line.mid(from, to - from);
}

QString LogAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
  int start = 0;
  int end = 0;
  textAtOffset(offset, boundaryType, &start, &end);
  // A start of 0 is the first unit of the text and -1 an offset outside it; neither has anything
  // before it.
  if (start <= 0) {
    *startOffset = *endOffset = -1;
    return {};
  }
  return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString LogAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int* startOffset, int* endOffset) const {
  int start = 0;
  int end = 0;
  textAtOffset(offset, boundaryType, &start, &end);
  // Nothing follows a unit that reaches the end of the text, or an offset outside it.
  if (end < 0 || end >= characterCount()) {
    *startOffset = *endOffset = -1;
    return {};
  }
  return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int LogAccessible::characterCount() const { return static_cast<int>(Pane().TextSize()); }

QRect LogAccessible::characterRect(int offset) const {
  const QRect shown = Pane().CharacterRect(offset);
  if (shown.isEmpty()) return {};
  // The pane measures within its viewport, while accessibility clients expect screen coordinates;
  // offsetAtPoint converts the other way.
  return QRect(Pane().viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

int LogAccessible::offsetAtPoint(const QPoint& point) const {
  return static_cast<int>(Pane().PositionAt(Pane().viewport()->mapFromGlobal(point)));
}

// Only the start is brought into view; the end index is ignored.
void LogAccessible::scrollToSubstring(int startIndex, int) { Pane().ShowPosition(startIndex); }

// Reports no formatting, with an empty range at the offset asked about.
QString LogAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = offset;
  *endOffset = offset;
  return {};
}
