#include "log/LogEditor.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStringView>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <algorithm>
#include <memory>

#include "log/LogHistory.h"
#include "log/LogLines.h"

namespace {

// Set on a paragraph whose break in front of it is not a line end of the
// user's text. A paragraph's own mark stays right when text is deleted across
// paragraphs (the merged paragraph keeps the first one's mark, and the break
// in front of it), which a mark on the break after a paragraph would not.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;


// The characters a text cursor turns into a paragraph break (the last two
// are the document's frame marks).
bool IsLineEnd(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
         c == QChar(0xFDD1);
}

// Ends the paragraph at the cursor. A new paragraph would take the mark of
// the one it splits from, so it gets the mark the new break calls for.
void BreakParagraph(QTextCursor& cursor, bool continuesLine) {
  QTextBlockFormat format = cursor.blockFormat();
  if (continuesLine) {
    format.setProperty(kContinuesLine, true);
  } else {
    format.clearProperty(kContinuesLine);
  }
  cursor.insertBlock(format);
}

void InsertLine(QTextCursor& cursor, QStringView line) {
  for (qsizetype from = 0;;) {
    const qsizetype end = PieceEnd(line, from);
    cursor.insertText(line.sliced(from, end - from).toString());
    if (end == line.size()) return;
    BreakParagraph(cursor, true);
    from = end;
  }
}

// Short lines share a paragraph, each ended by a line separator, up to a
// piece's length: a paragraph costs the pane far more than its characters,
// so a paste of a million short lines would hold the window for seconds. The
// last line end of the paste ends a paragraph, so that a trace after it
// starts on a paragraph of its own.
void InsertText(QTextCursor& cursor, QStringView text) {
  QString shared;
  // `shared` holds lines, perhaps only empty ones, not yet inserted.
  bool sharing = false;
  const auto flush = [&cursor, &shared, &sharing] {
    if (!shared.isEmpty()) cursor.insertText(shared);
    shared.clear();
    sharing = false;
  };
  for (qsizetype from = 0;;) {
    const auto lineEnd = std::find_if(text.begin() + from, text.end(), IsLineEnd);
    const qsizetype end = lineEnd - text.begin();
    const QStringView line = text.sliced(from, end - from);
    if (line.size() > kLogPieceLength) {
      flush();
      InsertLine(cursor, line);
    } else {
      shared += line;
      sharing = true;
    }
    if (end == text.size()) break;
    const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
    from = end + (crlf ? 2 : 1);
    const qsizetype next = std::find_if(text.begin() + from, text.end(), IsLineEnd) - text.begin();
    const bool last = next == text.size();
    if (!last && sharing && shared.size() + (next - from) < kLogPieceLength) {
      shared += QChar::LineSeparator;
    } else {
      flush();
      BreakParagraph(cursor, false);
    }
  }
  flush();
}

// The text from position `from` to `to`, a paragraph break a line end only
// where the paragraph after it does not continue the line.
QString JoinedText(const QTextDocument& document, int from, int to) {
  QString text;
  for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    if (block.position() > from && !LogEditor::ContinuesLine(block)) text += u'\n';
    const int start = std::max(from - block.position(), 0);
    const int end = std::min(to - block.position(), block.length() - 1);
    QString part = block.text().sliced(start, end - start);
    text += part.replace(QChar::LineSeparator, u'\n');
  }
  return text;
}

}  // namespace

LogEditor::LogEditor(QWidget* parent) : QPlainTextEdit(parent) { new LogHistory(*this); }

bool LogEditor::ContinuesLine(const QTextBlock& block) {
  return block.blockFormat().boolProperty(kContinuesLine);
}

void LogEditor::MarkContinued(QTextBlock block) {
  QTextBlockFormat format = block.blockFormat();
  format.setProperty(kContinuesLine, true);
  QTextCursor(block).setBlockFormat(format);
}

std::vector<std::int64_t> LogEditor::Load(const LogLines& lines) {
  std::vector<std::int64_t> breaks;
  // The line of every paragraph, and whether it continues the one before.
  std::vector<std::pair<int, bool>> paragraphs;
  QString text;
  text.reserve(static_cast<qsizetype>(lines.Size()));
  int first = 0;
  for (std::int64_t i = 0; i < lines.Count(); ++i) {
    if (lines.Continues(i)) {
      text += u'\n';
      breaks.push_back(lines.Start(i));
    } else {
      if (i > 0) text += u'\n';
      first = static_cast<int>(i);
    }
    paragraphs.emplace_back(first, lines.Continues(i));
    // A trace line longer than a piece is laid out in pieces here as well.
    const QString line = lines.Text(i);
    for (qsizetype from = 0;;) {
      const qsizetype end = PieceEnd(line, from);
      text += QStringView(line).sliced(from, end - from);
      if (end == line.size()) break;
      text += u'\n';
      breaks.push_back(lines.Start(i) + end);
      paragraphs.emplace_back(first, true);
      from = end;
    }
  }
  QTextDocument& document = *this->document();
  document.setUndoRedoEnabled(false);
  setPlainText(text);
  text = QString();
  auto paragraph = paragraphs.begin();
  for (QTextBlock block = document.begin(); block.isValid() && paragraph != paragraphs.end();
       block = block.next(), ++paragraph) {
    if (paragraph->second) MarkContinued(block);
    block.setUserState(paragraph->first);
  }
  document.setUndoRedoEnabled(true);
  return breaks;
}

QString LogEditor::Text() const {
  const QTextDocument& text = *document();
  return JoinedText(text, 0, text.characterCount() - 1);
}

// With nobody owning the clipboard, a paste can bring data without any
// format, on which the pane's own paste crashes.
bool LogEditor::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText();
}

void LogEditor::insertFromMimeData(const QMimeData* source) {
  if (!canInsertFromMimeData(source) || isReadOnly()) return;
  const QString text = source->text();
  if (text.isEmpty()) return;
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  InsertText(cursor, text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
}

QMimeData* LogEditor::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  auto* copied = new QMimeData;
  copied->setText(JoinedText(*document(), cursor.selectionStart(), cursor.selectionEnd()));
  return copied;
}

void LogEditor::keyPressEvent(QKeyEvent* event) {
  const int paragraphs = document()->blockCount();
  QPlainTextEdit::keyPressEvent(event);
  const bool lineEnd = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       document()->blockCount() > paragraphs;
  QTextCursor cursor = textCursor();
  // A typed line end is the user's: the paragraph it starts continues nothing.
  if (!lineEnd || !cursor.atBlockStart() || !LogEditor::ContinuesLine(cursor.block())) return;
  cursor.joinPreviousEditBlock();
  QTextBlockFormat format = cursor.blockFormat();
  format.clearProperty(kContinuesLine);
  cursor.setBlockFormat(format);
  cursor.endEditBlock();
}

void LogEditor::contextMenuEvent(QContextMenuEvent* event) {
  const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
  // From the keyboard the menu is for the line of the text cursor.
  const int block = event->reason() == QContextMenuEvent::Keyboard
                        ? textCursor().blockNumber()
                        : cursorForPosition(event->pos()).blockNumber();
  emit MenuOpening(menu.get(), block);
  menu->exec(event->globalPos());
}
