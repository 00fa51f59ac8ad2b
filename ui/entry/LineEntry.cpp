/*
 * Keeps one text in either of two states. Without long_ the QLineEdit base holds it and handles
 * most events; with long_ the base stands empty, and the handlers here edit, measure and paint the
 * long text themselves. Edits of a long text end in Show, which chooses the state anew by length,
 * so a text can cross the limit either way there. shortened_ carries a long text's history into
 * the ordinary state, where undo and redo turn to it once the base has no step left.
 */
#include "entry/LineEntry.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

// A copied cell ends in a line end, which a one-line entry has no use for.
QString WithoutFinalLineEnd(QString text) {
  // The pair is tested first, or "5\r\n" would keep its "\r". Only one line end goes: "5\n\n"
  // becomes "5\n".
  if (text.endsWith(u"\r\n")) {
    text.chop(2);
  } else if (text.endsWith(u'\n') || text.endsWith(u'\r')) {
    text.chop(1);
  }
  return text;
}

// No drawn character is narrower than half a pixel but the marks that combine
// with the one before, so twice the width in characters covers the entry.
qsizetype ShownLength(int width) { return std::max<qsizetype>(64, qsizetype{width} * 2); }

// The characters of `text` from `from` that can show in `width` pixels.
QString ShownPart(const QString& text, qsizetype from, int width) {
  // An entry 300 pixels wide gets at most 600 characters, one 20 pixels wide 64. `from` may equal
  // the text's size, which gives an empty part, but must not exceed it.
  qsizetype length = std::min(ShownLength(width), text.size() - from);
  // A part that would end between the halves of a surrogate pair stops before the pair, so that no
  // half character is laid out.
  if (length > 0 && from + length < text.size() && text[from + length - 1].isHighSurrogate()) {
    --length;
  }
  return text.sliced(from, length);
}

// One line, never wrapped.
QTextLine LayOut(QTextLayout& layout, const QString& text, const QFont& font) {
  layout.setText(text);
  layout.setFont(font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // The width is far beyond what a shown part needs, so all of it lands on this one line. The
  // returned line refers to `layout`, which the caller must keep alive while using it.
  line.setLineWidth(std::numeric_limits<int>::max() / 4);
  layout.endLayout();
  return line;
}

// The items of an editable entry's standard menu, in the order Qt gives
// them, named for what they do.
constexpr std::array<const char*, 7> kMenuItems = {
    "edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste", "edit-delete", "select-all"};

void NameMenuItems(QMenu& menu) {
  QList<QAction*> items;
  for (QAction* action : menu.actions()) {
    if (!action->isSeparator()) items << action;
  }
  // The names go by position alone, so a menu with another number of items, such as a read-only
  // entry's, gets none here.
  if (items.size() != static_cast<qsizetype>(kMenuItems.size())) return;
  for (std::size_t i = 0; i < kMenuItems.size(); ++i) {
    items[static_cast<qsizetype>(i)]->setObjectName(QString::fromLatin1(kMenuItems[i]));
  }
}

bool HasClipboardText(QClipboard::Mode mode) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
  return data != nullptr && data->hasText() && !data->text().isEmpty();
}

}  // namespace

LineEntry::LineEntry(QWidget* parent) : QLineEdit(parent) {
  // A text cut at the entry's usual 32,767 characters can read as another
  // number.
  setMaxLength(std::numeric_limits<int>::max());
}

QString LineEntry::Text() const { return long_ ? long_->Text() : text(); }

void LineEntry::SetText(const QString& text) {
  shortened_.reset();
  // A fresh LongLine has no history and its cursor at the end, so nothing of the former text can
  // be undone.
  Show(LongLine(text));
}

void LineEntry::SelectWholeText() {
  if (!long_) {
    selectAll();
    return;
  }
  long_->SelectAll();
  KeepCursorVisible();
  update();
}

void LineEntry::TakeLongPastesWith(std::function<void(const QString&)> take) {
  take_long_paste_ = std::move(take);
}

void LineEntry::Show(LongLine line) {
  if (line.Text().size() > kLongestPlainEntry) {
    // The base is emptied only on the way in. After an edit of a long text long_ is still engaged,
    // though its content was moved into `line`, and the base is empty already.
    if (!long_) QLineEdit::setText(QString());
    long_ = std::move(line);
    shortened_.reset();
    KeepCursorVisible();
    update();
    return;
  }
  // `line` is a value of its own, so it outlives this reset. From here on the text is at most
  // 100,000 characters, which makes the casts to int below fit.
  long_.reset();
  QLineEdit::setText(line.Text());
  if (line.HasSelection()) {
    // The length is negative when the cursor stands before the anchor: anchor 10 and cursor 4 give
    // -6, which keeps the cursor at the left end.
    setSelection(static_cast<int>(line.Anchor()), static_cast<int>(line.Cursor() - line.Anchor()));
  } else {
    setCursorPosition(static_cast<int>(line.Cursor()));
  }
  if (line.CanUndo() || line.CanRedo()) {
    shortened_ = std::move(line);
  } else {
    shortened_.reset();
  }
  update();
}

// The ordinary entry's history starts where a long text became short; an
// undo beyond it goes on in the long text's history.
bool LineEntry::UndoPastShortText() {
  // The base's own steps come first, as they are the newer ones. The texts must then agree, since
  // the kept steps hold positions that fit only the text they were recorded on.
  if (isUndoAvailable() || !shortened_ || !shortened_->CanUndo() || shortened_->Text() != text()) {
    return false;
  }
  LongLine line = std::move(*shortened_);
  line.Undo();
  // The restored text may be long again or still short; in the second case Show keeps the
  // remaining history in shortened_ once more.
  Show(std::move(line));
  return true;
}

bool LineEntry::RedoPastShortText() {
  // The mirror of UndoPastShortText: the kept history may go forward only when the base has
  // nothing to redo and shows the very text that history stands at.
  if (isRedoAvailable() || !shortened_ || !shortened_->CanRedo() || shortened_->Text() != text()) {
    return false;
  }
  LongLine line = std::move(*shortened_);
  line.Redo();
  Show(std::move(line));
  return true;
}

void LineEntry::Paste(const QString& pasted) {
  const QString text = WithoutFinalLineEnd(pasted);
  if (text.isEmpty() || isReadOnly()) return;
  if (long_) {
    long_->Insert(text);
    // Inserting over a selection can also shorten the text, so the state is chosen again even
    // after a paste.
    Show(std::move(*long_));
    return;
  }
  // The selection will be replaced and does not count. With 99,990 characters, 20 of them
  // selected, a paste of 30 gives 99,970 + 30 = 100,000, which the ordinary entry still takes.
  const qsizetype kept = this->text().size() - selectedText().size();
  if (kept + text.size() <= kLongestPlainEntry) {
    insert(text);
    return;
  }
  LongLine line(this->text());
  if (hasSelectedText()) {
    // The first move sets the anchor and the second extends to the end, so the Insert below
    // replaces what was selected in the ordinary entry.
    line.MoveTo(selectionStart(), false);
    line.MoveTo(selectionEnd(), true);
  } else {
    line.MoveTo(cursorPosition(), false);
  }
  line.Insert(text);
  // The receiver gets the complete resulting text and the entry keeps its old one. This applies
  // only to a paste that turns an ordinary text long; one into a text already long stays in the
  // entry.
  if (take_long_paste_) {
    take_long_paste_(line.Text());
    return;
  }
  Show(std::move(line));
}

void LineEntry::PasteFromClipboard() {
  // With nobody owning the clipboard, there may be data without a format.
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  if (clipboard != nullptr && clipboard->hasText()) Paste(clipboard->text());
}

void LineEntry::keyPressEvent(QKeyEvent* event) {
  // Caught in both states, because the base's own paste would bypass Paste and its length check.
  if (event->matches(QKeySequence::Paste)) {
    PasteFromClipboard();
    event->accept();
    return;
  }
  if (long_) {
    if (LongKey(*event)) {
      event->accept();
    } else {
      // Keys that LongKey does not know, such as Enter, are left to the parent widget; the base
      // must not see them, as it would act on its empty text.
      event->ignore();
    }
    return;
  }
  // Each of these succeeds only where the ordinary history has run out; otherwise the key goes on
  // to the base, which undoes or redoes its own step.
  if ((event->matches(QKeySequence::Undo) && UndoPastShortText()) ||
      (event->matches(QKeySequence::Redo) && RedoPastShortText())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

bool LineEntry::LongKey(QKeyEvent& event) {
  LongLine& line = *long_;
  using Key = QKeySequence::StandardKey;
  const auto any = [&event](std::initializer_list<Key> keys) {
    return std::any_of(keys.begin(), keys.end(), [&event](Key key) { return event.matches(key); });
  };
  if (event.matches(Key::Undo)) {
    line.Undo();
  } else if (event.matches(Key::Redo)) {
    line.Redo();
  } else if (event.matches(Key::Copy)) {
    CopyLong(false);
  } else if (event.matches(Key::Cut)) {
    CopyLong(true);
  } else if (event.matches(Key::SelectAll)) {
    line.SelectAll();
  } else if (any({Key::MoveToPreviousChar, Key::SelectPreviousChar})) {
    // The same step serves both keys; the selecting one leaves the anchor where it is.
    line.MoveBy(-1, event.matches(Key::SelectPreviousChar));
  } else if (any({Key::MoveToNextChar, Key::SelectNextChar})) {
    line.MoveBy(1, event.matches(Key::SelectNextChar));
  } else if (any({Key::MoveToStartOfLine, Key::MoveToStartOfBlock, Key::MoveToStartOfDocument})) {
    line.MoveTo(0, false);
  } else if (any({Key::SelectStartOfLine, Key::SelectStartOfBlock, Key::SelectStartOfDocument})) {
    line.MoveTo(0, true);
  } else if (any({Key::MoveToEndOfLine, Key::MoveToEndOfBlock, Key::MoveToEndOfDocument})) {
    line.MoveTo(line.Text().size(), false);
  } else if (any({Key::SelectEndOfLine, Key::SelectEndOfBlock, Key::SelectEndOfDocument})) {
    line.MoveTo(line.Text().size(), true);
  } else if (event.matches(Key::Delete)) {
    line.Delete(true);
  } else if (event.key() == Qt::Key_Backspace && !(event.modifiers() & ~Qt::ShiftModifier)) {
    // Shift is let through with Backspace; with any other modifier the key is not taken as a plain
    // deletion.
    line.Delete(false);
  } else if (!event.text().isEmpty() && event.text()[0].isPrint() &&
             !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    // Marked as typed, so that a run of characters becomes one undo step.
    line.Insert(event.text(), true);
  } else {
    // Returning here skips Show: nothing was changed.
    return false;
  }
  // Moves pass through here as well as edits, since Show also scrolls the cursor into view and
  // repaints.
  Show(std::move(line));
  return true;
}

void LineEntry::CopyLong(bool cut) {
  // Without a selection the clipboard keeps what it has.
  if (!long_->HasSelection()) return;
  QGuiApplication::clipboard()->setText(long_->SelectedText());
  // With a selection the direction does not matter. The caller has to call Show afterwards, as the
  // text may now be short enough for the ordinary entry.
  if (cut) long_->Delete(true);
}

void LineEntry::inputMethodEvent(QInputMethodEvent* event) {
  if (!long_) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  // A text being composed is not shown; what the input method commits goes in.
  if (!event->commitString().isEmpty() && !isReadOnly()) {
    // Committed text counts as typed and joins the current run in the history.
    long_->Insert(event->commitString(), true);
    Show(std::move(*long_));
  }
  event->accept();
}

// PositionAt, KeepCursorVisible and paintEvent all measure by this area, so a click finds the
// character that is painted under it.
QRect LineEntry::TextRect() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  // The ordinary entry keeps its text two pixels from the sides and one from
  // the top and bottom of its contents.
  return style()
      ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
      .marginsRemoved(textMargins())
      .adjusted(2, 1, -2, -1);
}

// Needs long_. It lays out the same part as paintEvent and adds the scroll: with scroll_ at 500, a
// click at the twelfth place of the shown part gives 512.
qsizetype LineEntry::PositionAt(int x) const {
  const QString shown = ShownPart(long_->Text(), scroll_, TextRect().width());
  QTextLayout layout;
  const QTextLine line = LayOut(layout, shown, font());
  return scroll_ + line.xToCursor(x - TextRect().left());
}

void LineEntry::KeepCursorVisible() {
  const qsizetype cursor = long_->Cursor();
  const int width = TextRect().width();
  // A cursor left of the view becomes its first character. This also brings scroll_ back into
  // range after the text has shrunk, as the cursor never lies past the end.
  if (cursor <= scroll_) {
    scroll_ = cursor;
    return;
  }
  QTextLayout layout;
  // Farther away than this the cursor cannot be in view, so a jump through megabytes costs no
  // layout of the text between.
  if (cursor - scroll_ <= ShownLength(width)) {
    const QTextLine line = LayOut(layout, long_->Text().sliced(scroll_, cursor - scroll_), font());
    // Strictly narrower, which leaves a pixel for the cursor itself.
    if (line.naturalTextWidth() < width) return;
  }
  // The cursor at the right edge.
  const qsizetype from = std::max<qsizetype>(0, cursor - ShownLength(width));
  const QTextLine line = LayOut(layout, long_->Text().sliced(from, cursor - from), font());
  // What must go out of view on the left: text 1,000 pixels wide in an entry of 300 gives 701,
  // leaving 299 for the text and one for the cursor.
  const qreal left = line.naturalTextWidth() - (width - 1);
  // xToCursor takes the nearest boundary, which may lie a little left of `left`; the loop steps on
  // until the rest fits.
  qsizetype first = line.xToCursor(left);
  while (first < cursor - from && line.cursorToX(static_cast<int>(first)) < left) ++first;
  scroll_ = from + first;
  // The view must not begin with the second half of a surrogate pair.
  if (scroll_ > 0 && scroll_ < long_->Text().size() && long_->Text()[scroll_].isLowSurrogate()) {
    ++scroll_;
  }
}

void LineEntry::mousePressEvent(QMouseEvent* event) {
  if (!long_ || event->button() != Qt::LeftButton) {
    // In a long text the other buttons do nothing on the press; a middle paste waits for the
    // release.
    if (!long_) QLineEdit::mousePressEvent(event);
    return;
  }
  long_->MoveTo(PositionAt(event->position().toPoint().x()),
                event->modifiers() & Qt::ShiftModifier);
  setFocus(Qt::MouseFocusReason);
  update();
}

void LineEntry::mouseMoveEvent(QMouseEvent* event) {
  if (!long_) {
    QLineEdit::mouseMoveEvent(event);
    return;
  }
  if (!(event->buttons() & Qt::LeftButton)) return;
  long_->MoveTo(PositionAt(event->position().toPoint().x()), true);
  // The part laid out usually reaches past the right edge, so a drag beyond it can select further
  // text and the view follows.
  KeepCursorVisible();
  update();
}

void LineEntry::mouseReleaseEvent(QMouseEvent* event) {
  // True only where the platform has a selection clipboard, as X11 does; elsewhere a middle
  // release is handled like that of any other button.
  const bool middle = event->button() == Qt::MiddleButton &&
                      QGuiApplication::clipboard()->supportsSelection() && !isReadOnly();
  if (!middle) {
    if (!long_) QLineEdit::mouseReleaseEvent(event);
    return;
  }
  const int x = event->position().toPoint().x();
  if (long_) {
    long_->MoveTo(PositionAt(x), false);
  } else {
    // Paste replaces a selection, so it is dropped first and the text goes in where the click was.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
  }
  if (HasClipboardText(QClipboard::Selection)) {
    Paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
  }
  event->accept();
}

void LineEntry::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!long_) {
    QLineEdit::mouseDoubleClickEvent(event);
    return;
  }
  SelectWholeText();
}

void LineEntry::dropEvent(QDropEvent* event) {
  const QMimeData* dropped = event->mimeData();
  const bool takesText = dropped != nullptr && dropped->hasText() && !isReadOnly();
  // The selection is not subtracted here, so this may send a drop on to Paste that still fits;
  // Paste counts again and decides. 99,990 characters and 20 dropped make 100,010 and go that way.
  if (!takesText || (!long_ && text().size() + dropped->text().size() <= kLongestPlainEntry)) {
    if (!long_) QLineEdit::dropEvent(event);
    return;
  }
  const QPoint at = event->position().toPoint();
  if (long_) {
    long_->MoveTo(PositionAt(at.x()), false);
  } else {
    deselect();
    setCursorPosition(cursorPositionAt(at));
  }
  Paste(dropped->text());
  event->acceptProposedAction();
}

// The entry's own menu, in Qt's words; its Paste goes the way of the paste
// keys, and in a long text every item works on the long text.
void LineEntry::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // popup returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  NameMenuItems(*menu);
  const bool editable = !isReadOnly();
  for (QAction* action : menu->actions()) {
    const QString name = action->objectName();
    const auto rewire = [action](bool enabled, auto slot) {
      // Qt's own handlers are removed first, or the item would also act on the base. The new
      // connection has the action as its context and ends with it.
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      QObject::connect(action, &QAction::triggered, action, slot);
      action->setEnabled(enabled);
    };
    if (name == u"edit-paste") {
      rewire(editable && HasClipboardText(QClipboard::Clipboard), [this] { PasteFromClipboard(); });
    } else if (!long_ && name == u"edit-undo") {
      // The item must also be enabled when only the kept history of a long text has a step left.
      rewire(isUndoAvailable() || (shortened_ && shortened_->CanUndo()), [this] {
        if (!UndoPastShortText()) undo();
      });
    } else if (!long_ && name == u"edit-redo") {
      rewire(isRedoAvailable() || (shortened_ && shortened_->CanRedo()), [this] {
        if (!RedoPastShortText()) redo();
      });
    } else if (long_) {
      const bool selected = long_->HasSelection();
      const auto edit = [this](auto change) {
        return [this, change] {
          // The menu does not block, so the text may have become short between its opening and the
          // choice.
          if (!long_) return;
          change(*long_);
          // The change may have brought the text under the limit, and the view has to follow the
          // cursor.
          Show(std::move(*long_));
        };
      };
      if (name == u"edit-undo") {
        rewire(editable && long_->CanUndo(), edit([](LongLine& line) { line.Undo(); }));
      } else if (name == u"edit-redo") {
        rewire(editable && long_->CanRedo(), edit([](LongLine& line) { line.Redo(); }));
      } else if (name == u"edit-cut") {
        rewire(editable && selected, [this] {
          if (long_) CopyLong(true);
          if (long_) Show(std::move(*long_));
        });
      } else if (name == u"edit-copy") {
        rewire(selected, [this] {
          if (long_) CopyLong(false);
        });
      } else if (name == u"edit-delete") {
        rewire(editable && selected, edit([](LongLine& line) { line.Delete(true); }));
      } else if (name == u"select-all") {
        rewire(true, [this] { SelectWholeText(); });
      }
    }
  }
  menu->popup(event->globalPos());
}

void LineEntry::paintEvent(QPaintEvent* event) {
  if (!long_) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  // The frame and background are drawn here because the base's paintEvent, which would draw them,
  // is skipped.
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect area = TextRect();
  painter.setClipRect(area);
  const QString shown = ShownPart(long_->Text(), scroll_, area.width());
  QTextLayout layout;
  const QTextLine line = LayOut(layout, shown, font());
  QList<QTextLayout::FormatRange> selection;
  // The selection is cut to the shown part: with scroll_ at 500, a selection from 480 to 520 gives
  // 0 to 20. One wholly out of view gives start >= end and is not drawn.
  const qsizetype start = std::max(long_->SelectionStart() - scroll_, qsizetype{0});
  const qsizetype end = std::min(long_->SelectionEnd() - scroll_, shown.size());
  if (long_->HasSelection() && start < end) {
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(start);
    range.length = static_cast<int>(end - start);
    range.format.setBackground(palette().brush(QPalette::Highlight));
    range.format.setForeground(palette().brush(QPalette::HighlightedText));
    selection << range;
  }
  const QPointF at(area.left(), area.top() + (area.height() - line.height()) / 2);
  painter.setPen(palette().color(QPalette::Text));
  layout.draw(&painter, at, selection);
  const qsizetype cursor = long_->Cursor() - scroll_;
  // A cursor scrolled out of view is left out.
  if (hasFocus() && cursor >= 0 && cursor <= shown.size()) {
    layout.drawCursor(&painter, at, static_cast<int>(cursor));
  }
}
