#pragma once

// What the log's find looks for, and where it is in a line. Case and width
// do not count: both the text sought and the line are compared in their
// compatibility decomposition, case folded (Ａ, A and a match; ｶﾞ matches
// ガ), a character at a time, and a match is given in the line's own
// positions, from the start of a character to the end of one (e does not
// match the e inside é).
//
// Trace lines are ASCII but for a few: a line that is ASCII is searched in
// its bytes, without folding it, so that a search of the whole trace costs
// about a pass over its bytes.

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <functional>
#include <string>
#include <string_view>

class LogSearch {
 public:
  // A match: positions in UTF-16 units of the line, `end` past its last.
  using Found = std::function<void(qsizetype start, qsizetype end)>;

  explicit LogSearch(QStringView text);

  bool IsEmpty() const { return folded_.isEmpty(); }

  // Each match in the line, left to right, none overlapping the one before.
  // `units` is the line's length in UTF-16 units.
  void Each(std::string_view utf8, qsizetype units, const Found& found) const;
  void Each(QStringView line, const Found& found) const;

 private:
  void EachAscii(std::string_view line, const Found& found) const;
  void EachFolded(QStringView line, const Found& found) const;

  QString folded_;
  // The folded text as bytes, where it is ASCII; empty otherwise.
  std::string ascii_;
};
