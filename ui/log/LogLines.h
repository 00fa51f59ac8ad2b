#pragma once

// The log's text as lines: UTF-8 bytes in blocks that never move, and an
// index of where every line starts, both in bytes and in the UTF-16 units a
// text field counts. A calculation's trace goes in line by line at the cost
// of its bytes; nothing is laid out until it is shown.
//
// A line longer than kLogPieceLength that the user put in is kept as pieces,
// each an entry of its own marked as continuing the one before: laying out
// a line of megabytes whenever some of it shows would hold the window for
// minutes. Positions and texts are the user's: there is no line end between
// a piece and the next.
//
// Every line remembers which trace line of which calculation wrote it, so
// that the log can name the step behind a line wherever edits have moved it,
// and say when a line was written by none.

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A trace line of a calculation: calculation 0 is nobody's (the user's own
// text, the log's first line, the note that the log is full).
struct LineOrigin {
  std::int64_t calculation = 0;
  std::int64_t line = 0;  // 1 = the calculation's first trace line

  bool operator==(const LineOrigin&) const = default;
};

// Number of UTF-16 units of a UTF-8 text.
qsizetype Utf16Length(std::string_view utf8);

// The lines of `text`, split at its line ends: LF, CR, CRLF, and the
// separators a text field writes. An empty text is one empty line.
std::vector<QStringView> SplitAtLineEnds(QStringView text);

// Longest run of a line the user put in that stays in one piece: short
// enough that laying it out takes a moment even without a single space in it.
inline constexpr qsizetype kLogPieceLength = 2000;

// Where the piece of `line` that starts at `from` ends: after a space in its
// second half where there is one, as word wrap would break it, and never
// between the halves of a surrogate pair.
qsizetype PieceEnd(QStringView line, qsizetype from);

// Lines taken out of the store or to be put in, with who wrote each: their
// bytes one after the other in one string, so that a run of a million short
// lines is two allocations, not a million.
struct LogLineSet {
  struct Line {
    std::uint32_t bytes;
    std::uint32_t units;
    LineOrigin origin;
    bool continues;
  };
  std::string bytes;
  std::vector<Line> lines;

  void Add(std::string_view utf8, qsizetype units, LineOrigin origin, bool continues);
  // A line of text, in pieces where it is long.
  void AddText(QStringView text, LineOrigin origin, bool continues);
  std::size_t Count() const { return lines.size(); }
  // UTF-16 units of the lines, each with a line end.
  qsizetype Units() const;
};

class LogLines {
 public:
  // One empty line, as an empty text field has.
  LogLines();

  std::int64_t Count() const { return static_cast<std::int64_t>(lines_.size()); }
  std::string_view Utf8(std::int64_t line) const;
  QString Text(std::int64_t line) const;
  // UTF-16 units of the line, and where it starts in the whole text, in
  // which every line end counts one.
  qsizetype Length(std::int64_t line) const { return lines_[Index(line)].units; }
  std::int64_t Start(std::int64_t line) const { return lines_[Index(line)].start; }
  std::int64_t Size() const;
  // Whether the entry only continues the line before it.
  bool Continues(std::int64_t line) const { return lines_[Index(line)].continues; }
  // The line that holds position `position` of the whole text (a line end
  // belongs to the line it ends).
  std::int64_t LineAt(std::int64_t position) const;
  LineOrigin Origin(std::int64_t line) const { return lines_[Index(line)].origin; }

  // The whole text between two positions, lines ended by '\n'.
  QString Joined(std::int64_t from, std::int64_t to) const;

  // Replaces everything with `text`, split at its line ends (LF, CR, CRLF,
  // and the separators a text field writes), all of it nobody's.
  void Assign(QStringView text);
  // A line of the user's, in pieces where it is long.
  void AppendText(QStringView text, LineOrigin origin);
  // Leaves no line at all, for lines to be appended: the store is whole
  // again once the first is in.
  void Reset();
  // A new last line, `units` long in UTF-16.
  void Append(std::string_view utf8, qsizetype units, LineOrigin origin);
  // Writes into the last line, which is empty, as a text field fills it.
  void Fill(std::string_view utf8, qsizetype units, LineOrigin origin);
  // Takes over the lines of `other`, leaving it empty.
  void Swap(LogLines& other) noexcept;

  // Replaces entries [first, first + count) with `with` and returns what
  // was there (nothing where `keep` is false). Every edit of the text is one
  // of these; the bytes taken out are given back once nothing else in their
  // block is in use.
  LogLineSet Splice(std::int64_t first, std::int64_t count, const LogLineSet& with,
                    bool keep = true);
  // Bytes of text the store holds in its blocks, in use or not.
  std::size_t HeldBytes() const { return held_bytes_; }

  // The log line where trace line `line` of `calculation` stands now, if it
  // is in the log. The lines of one calculation keep their order.
  std::optional<std::int64_t> Find(LineOrigin origin) const;

 private:
  struct Line {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t bytes;
    std::uint32_t units;
    std::int64_t start;
    LineOrigin origin;
    bool continues;
  };
  static std::size_t Index(std::int64_t line) { return static_cast<std::size_t>(line); }
  void Add(std::string_view utf8, qsizetype units, LineOrigin origin, bool continues = false);
  Line Stored(std::string_view utf8, qsizetype units, LineOrigin origin, bool continues);
  void Release(const Line& line);
  // Starts of every line from `from` on, from the lengths before them.
  void Renumber(std::size_t from);
  // Copies the lines into fresh blocks once most of what the blocks hold
  // is no longer in use.
  void CompactIfSparse();

  std::vector<std::unique_ptr<char[]>> blocks_;
  // Each block's size, and its bytes still in use by a line.
  std::vector<std::size_t> sizes_;
  std::vector<std::size_t> live_;
  std::size_t live_bytes_ = 0;
  std::size_t held_bytes_ = 0;
  std::size_t block_size_ = 0;
  std::size_t block_used_ = 0;
  std::vector<Line> lines_;
};
