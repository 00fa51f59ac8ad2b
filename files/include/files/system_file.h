#pragma once

// A system file: the text of the count entry and the grids' cells, as the
// window saves it and solve-trace reads it. Line 1 holds the count text, line
// 1 + r row r: the constant term, then the coefficients of variables 1, 2,
// ..., TAB-separated (in a CSV file, comma- or semicolon-separated). Line 1
// is cells like the others: the count the first, and the rest must be empty
// (spreadsheets pad every line to the widest). A cell that begins with '"'
// is quoted: up to the next lone '"', with "" for a '"' and separators and
// line ends kept as they are; "" alone is an empty cell. Lines end in LF,
// CRLF or CR; a missing line or cell is an empty cell, and empty lines or
// cells at the end are no rows or cells. Every text is kept exactly, numbers
// or not, also those beyond the count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_decoder.h"

namespace files {

enum class Separator : char { kTab = '\t', kComma = ',', kSemicolon = ';' };

// What a file may hold, so that reading one costs a bounded memory and time
// whatever it is (a stream of zeros, endless empty lines): a cell's text,
// that of all cells together, and the empty lines and cells past the grids
// that are still taken as padding.
inline constexpr std::uint64_t kLongestCellBytes = std::uint64_t{64} << 20;  // a power of two
inline constexpr std::uint64_t kMostTextBytes = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kMostEmptyPastTheGrids = 10'000;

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
    kTooManyRows,     // a row past the grids' 99 (or too many empty lines past them)
    kTooManyCells,    // a cell past the grid's 99 coefficients (or too many empty ones)
    kCountLineCells,  // line 1 holds the count alone
    kCellTooLong,     // a cell longer than kLongestCellBytes
    kTextTooLong,     // all cells together longer than kMostTextBytes
    kUnreadableByte,  // bytes that are no text of the file's encoding
    kUnclosedQuote,   // a quoted cell still open at the end of the file
    kTextAfterQuote,  // text between a closing quote and the separator
  };
  Kind kind;
  std::uint64_t line = 0;
  std::uint64_t cell = 0;
  std::uint64_t byte_offset = 0;  // of an unreadable byte, from 0
  // The first characters of a cell too long, for a message to show.
  std::string cell_start{};
};

// What went wrong, in English, for solve-trace's messages.
std::string Describe(const ReadFailure& failure);

// A text as a message shows it: a TAB, a CR, a LF and a NUL as \t, \r,
// \n and \0, so that a reader sees them.
std::string Visible(std::string_view text);

// Reads a file piece by piece, holding no more than the grids can. Reading
// stops at the first character past the grids or past the bounds above, so
// that a file of any size costs no more than what fits.
class SystemReader {
 public:
  explicit SystemReader(Separator separator = Separator::kTab);
  // A CSV file that shows its separator: the first line that holds a comma
  // or a semicolon outside quotes, on the text decoded (UTF-16 included),
  // is semicolon-separated where it holds a semicolon and comma-separated
  // otherwise; where no line does, `otherwise`.
  static SystemReader GuessingCsv(Separator otherwise);

  // Returns false once the file is known not to fit or not to be readable;
  // then Failure() says why and further pieces are ignored.
  bool Read(std::string_view bytes);
  bool Finish();

  const std::optional<ReadFailure>& Failure() const { return failure_; }
  SystemText& Text() { return text_; }

 private:
  enum class State { kCellStart, kUnquoted, kQuoted, kQuoteInQuoted };

  // Watches the text for the first line that shows a CSV file's separator.
  struct SeparatorGuess {
    Separator otherwise;
    State state = State::kCellStart;
    bool comma = false;  // on the line being read, outside quotes
    std::string held{};  // the text read before the separator is known
    std::optional<Separator> Watch(std::string_view text);
  };

  bool ReadDecoded(std::string_view text);
  bool ReadText(std::string_view text);
  std::size_t RunLength(std::string_view text) const;
  bool ReadCharacter(char c);
  bool AddToCell(std::string_view run);
  bool EndCell();
  bool EndRecord();
  bool Fail(ReadFailure::Kind kind);
  bool CellFits();

  char separator_;
  std::optional<SeparatorGuess> guess_;
  TextDecoder decoder_;
  std::string decoded_;
  SystemText text_;
  std::optional<ReadFailure> failure_;

  State state_ = State::kCellStart;
  bool after_cr_ = false;
  bool record_open_ = false;  // something of the current record has been read
  std::uint64_t line_ = 1;
  std::uint64_t cell_line_ = 1;  // where the cell being read began
  std::uint64_t record_ = 1;  // line 1 is record 1, row r record r + 1
  std::vector<std::string> cells_;  // of the current record, up to its last with text
  std::uint64_t cells_read_ = 0;    // cells of the current record ended so far
  std::string cell_;
  std::uint64_t text_bytes_ = 0;  // of the cells kept so far
  std::uint64_t empty_rows_ = 0;  // empty rows not yet known to be inside the file
};

struct ReadResult {
  std::optional<SystemText> text;
  std::optional<ReadFailure> failure;
};
ReadResult ReadSystem(std::string_view bytes, Separator separator = Separator::kTab);

// The reader of a file by its name: a ".csv" file is read as CSV, its
// separator guessed from its text (where nothing shows it, a semicolon where
// the decimal separator is a comma, as the window writes it); any other is
// TAB-separated.
SystemReader ReaderFor(std::string_view file_name, std::string_view decimal_separator);

// The file's bytes: UTF-8 without a byte order mark, LF line ends, a cell
// quoted where it holds a separator of any kind (so that a CSV file opens
// to the same cells whichever separator a reader takes), a quote, a line
// end, or begins with U+FEFF (which would read as a byte order mark).
std::string WriteSystem(const SystemText& text, Separator separator = Separator::kTab);

}  // namespace files
