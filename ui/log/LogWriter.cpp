#include "log/LogWriter.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <new>

namespace {

// Large enough that a calculation makes few inserts, small enough that its
// UTF-16 copy stays a few megabytes.
constexpr std::size_t kPieceBytes = std::size_t{4} << 20;

// A document counts one more character than its text: the final paragraph
// separator.
qsizetype TextLength(const QTextDocument& document) { return document.characterCount() - 1; }

}  // namespace

qsizetype Utf16Length(std::string_view utf8) {
  qsizetype units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

LogWriter::LogWriter(QPlainTextEdit& pane, qsizetype capacity)
    : pane_(pane),
      capacity_(capacity),
      length_(TextLength(*pane.document())),
      ends_empty_(pane.document()->lastBlock().length() == 1) {}

LogWriter::~LogWriter() {
  // Out of memory, the lines gathered are lost rather than the program.
  try {
    Flush();
  } catch (const std::bad_alloc&) {
  }
}

bool LogWriter::Append(std::string_view line) {
  if (full_) return false;
  const qsizetype added = Utf16Length(line) + (ends_empty_ ? 0 : 1);
  if (added > capacity_ - length_) {
    full_ = true;
    // The trace stops here; the user reads why where it stops.
    if (!EndsWithNote()) Add(kLogFullNote);
    return false;
  }
  Add(line);
  return true;
}

void LogWriter::Add(std::string_view line) {
  if (!ends_empty_) pending_ += '\n';
  pending_ += line;
  length_ += Utf16Length(line) + (ends_empty_ ? 0 : 1);
  ends_empty_ = false;
  if (pending_.size() >= kPieceBytes) Flush();
}

// Lines gathered and not yet in the pane are this calculation's own.
bool LogWriter::EndsWithNote() const {
  if (!pending_.empty()) return false;
  const QString last = pane_.document()->lastBlock().text();
  return last ==
         QString::fromUtf8(kLogFullNote.data(), static_cast<qsizetype>(kLogFullNote.size()));
}

void LogWriter::Flush() {
  if (pending_.empty()) return;
  QTextDocument& document = *pane_.document();
  // The trace is the program's output, not an edit of the user's: undo must
  // not take it away, and an undo record per line would only cost memory.
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  QTextCursor end(&document);
  end.movePosition(QTextCursor::End);
  // A new paragraph would take over the format of the one before, which may
  // mark it as the continuation of a long pasted line; a trace line is a line
  // of its own.
  std::string_view text = pending_;
  if (text.front() == '\n') {
    end.insertBlock(QTextBlockFormat());
    text.remove_prefix(1);
  }
  end.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  document.setUndoRedoEnabled(undo);
  pending_.clear();
  length_ = TextLength(document);
  // The newest line is the one to show, as when a line is added to the end.
  pane_.moveCursor(QTextCursor::End);
}
