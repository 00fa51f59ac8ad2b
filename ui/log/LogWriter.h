#pragma once

// Puts trace lines at the end of a log pane.
//
// The lines go straight into the pane's line store, where a line costs its
// bytes; the pane takes in what was added when the writer goes (the window
// does not repaint while a calculation runs), also when the calculation ends
// with a failure.
//
// The pane holds at most `capacity` characters (UTF-16 units, each line break
// one), counting everything in it, typed or written. Where a line does not
// fit, the oldest other calculations give way to this one, whole, one after
// another (log/LogDocument.h), so that the latest calculation is in the log
// whole as far as the capacity allows. A line that still does not fit is
// dropped whole, and so is every line after it; in their place the pane
// gets kLogFullNote, beyond the capacity, once: not where its last line is
// the note already.
//
// A writer ends the pane's undo history, as a calculation always did; where
// the pane starts a new log for each calculation, the writer of a
// calculation empties it first.

#include <QtGlobal>
#include <cstdint>
#include <string_view>

#include "log/LogDocument.h"
#include "log/LogLines.h"

class LogPane;

// The trace of N = 20 (about 60 million characters) fits; the store holds
// 100 million in about 100 MB.
inline constexpr qsizetype kLogCapacity = 100'000'000;

class LogWriter {
 public:
  // The lines are trace lines of `calculation`, numbered from 1 (0: nobody's).
  LogWriter(LogPane& pane, qsizetype capacity, std::int64_t calculation = 0);
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Returns false once a line has been dropped.
  bool Append(std::string_view line);
  // How many of the calculation's trace lines went into the pane: the first
  // that many, as a line that does not fit ends the writing.
  std::int64_t Kept() const { return full_ ? written_ - 1 : written_; }

 private:
  void Add(std::string_view line, qsizetype units, LineOrigin origin);
  bool EndsWithNote() const;

  LogPane& pane_;
  LogLines& lines_;
  const qsizetype capacity_;
  const std::int64_t calculation_;
  std::int64_t written_ = 0;
  // The pane ends in an empty line, which the next line fills.
  bool fills_;
  bool full_ = false;
};
