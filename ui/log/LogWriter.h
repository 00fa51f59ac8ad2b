#pragma once

// Puts trace lines at the end of a log pane.
//
// A pane takes one line at a time far too slowly for a trace of millions of
// lines, so the lines are gathered into one text and put in by the piece; the
// window does not repaint while a calculation runs, so nobody sees the
// difference. Whatever is gathered reaches the pane at the latest when the
// writer goes, also when the calculation ends with a failure.
//
// The pane holds at most `capacity` characters (UTF-16 units, each line break
// one), counting everything in it, typed or written. A line that does not fit
// is dropped whole, and so is every line after it; in their place the pane
// gets kLogFullNote, beyond the capacity, once: not where its last line is
// the note already.

#include <QtGlobal>
#include <cstddef>
#include <string>
#include <string_view>

class QPlainTextEdit;

// The trace of N = 20 (about 67 million characters) fits; two billion would
// overflow the pane's document, and 100 million cost about 220 MB.
inline constexpr qsizetype kLogCapacity = 100'000'000;

inline constexpr std::string_view kLogFullNote =
    "（ログが一杯になったため、ここから後の行は書いていません）";

class LogWriter {
 public:
  LogWriter(QPlainTextEdit& pane, qsizetype capacity);
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Returns false once a line has been dropped.
  bool Append(std::string_view line);
  void Flush();

 private:
  void Add(std::string_view line);
  bool EndsWithNote() const;

  QPlainTextEdit& pane_;
  const qsizetype capacity_;
  // Length of the pane once the gathered text is in.
  qsizetype length_;
  // The pane ends in an empty line, which the next line fills.
  bool ends_empty_;
  bool full_ = false;
  std::string pending_;
};

// Number of UTF-16 units of a UTF-8 text.
qsizetype Utf16Length(std::string_view utf8);
