#pragma once

// A system file: the text of the count entry and the grids' cells, as the
// window saves it and solve-trace reads it. Line 1 holds the count text, line
// 1 + r row r: the constant term, then the coefficients of variables 1, 2,
// ..., TAB-separated (in a CSV file, comma- or semicolon-separated). Line 1
// of a TAB-separated file is the count text whole, TABs included, as the
// count entry holds it; in a CSV file it is cells, the count the first. A cell
// that begins with '"' is quoted: up to the next lone '"', with "" for a
// '"' and separators and line ends kept as they are. Lines end in LF, CRLF
// or CR; a missing line or cell is an empty cell, and empty lines or cells
// at the end are no rows or cells. Every text is kept exactly, numbers or
// not, also those beyond the count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_decoder.h"

namespace files {

enum class Separator : char { kTab = '\t', kComma = ',', kSemicolon = ';' };

struct SystemText {
  std::string count;
  // rows[r - 1][0] is the constant term of row r, rows[r - 1][c] the
  // coefficient of variable c; empty cells at a row's end, and empty rows at
  // the end, are left out.
  std::vector<std::vector<std::string>> rows;

  const std::string& Cell(int column, int row) const;
  bool operator==(const SystemText&) const = default;
};

// Why a file cannot be read into the grids, and where: lines and cells from
// 1, as a text editor and a spreadsheet number them.
struct ReadFailure {
  enum class Kind {
    kTooManyRows,     // a row past the grids' 99
    kTooManyCells,    // a cell past the grid's 99 coefficients
    kCountLineCells,  // line 1 holds the count alone
    kUnreadableByte,  // bytes that are no text of the file's encoding
    kUnclosedQuote,   // a quoted cell still open at the end of the file
    kTextAfterQuote,  // text between a closing quote and the separator
  };
  Kind kind;
  std::uint64_t line = 0;
  std::uint64_t cell = 0;
  std::uint64_t byte_offset = 0;  // of an unreadable byte, from 0
};

// What went wrong, in English, for solve-trace's messages.
std::string Describe(const ReadFailure& failure);

// Reads a file piece by piece, holding no more than the grids can. Reading
// stops at the first character past the grids, so that a file of any size
// costs no more than what fits.
class SystemReader {
 public:
  explicit SystemReader(Separator separator = Separator::kTab);

  // Returns false once the file is known not to fit or not to be readable;
  // then Failure() says why and further pieces are ignored.
  bool Read(std::string_view bytes);
  bool Finish();

  const std::optional<ReadFailure>& Failure() const { return failure_; }
  SystemText& Text() { return text_; }

 private:
  enum class State { kCellStart, kUnquoted, kQuoted, kQuoteInQuoted };

  bool ReadText(std::string_view text);
  void EndCell();
  bool EndRecord();
  bool Fail(ReadFailure::Kind kind);
  bool CellFits();

  const char separator_;
  TextDecoder decoder_;
  std::string decoded_;
  SystemText text_;
  std::optional<ReadFailure> failure_;

  State state_ = State::kCellStart;
  bool after_cr_ = false;
  bool record_open_ = false;  // something of the current record has been read
  std::uint64_t line_ = 1;
  std::uint64_t quote_line_ = 0;
  std::uint64_t record_ = 1;  // line 1 is record 1, row r record r + 1
  std::vector<std::string> cells_;  // of the current record, up to its last with text
  std::uint64_t cells_read_ = 0;    // cells of the current record ended so far
  std::string cell_;
  std::uint64_t empty_rows_ = 0;  // empty rows not yet known to be inside the file
};

struct ReadResult {
  std::optional<SystemText> text;
  std::optional<ReadFailure> failure;
};
ReadResult ReadSystem(std::string_view bytes, Separator separator = Separator::kTab);

// The separator of a file by its name: a ".csv" file is comma- or
// semicolon-separated, as its first line that holds either shows (where no
// line does, a semicolon where the decimal separator is a comma); any other
// is TAB-separated.
Separator SeparatorOf(std::string_view file_name, std::string_view start,
                      std::string_view decimal_separator);

// The file's bytes: UTF-8 without a byte order mark, LF line ends, a cell
// quoted only where it must be.
std::string WriteSystem(const SystemText& text, Separator separator = Separator::kTab);

}  // namespace files
