/*
 * Reads a system file piece by piece into the count text and the rows of cells, and tells a file's
 * separator from its name and first lines. Read decodes a piece and hands the text to ReadText, a
 * state machine that survives between pieces, so a quoted cell or a CRLF may be split anywhere.
 * EndCell and EndRecord collect what it finds. The first failure is kept and ends the reading;
 * Finish must follow the last piece, since it closes a last line without a line end.
 */
#include <algorithm>
#include <utility>

#include "files/system_file.h"
#include "solver/controls.h"

namespace files {

namespace {

// Cell returns a reference, so the empty cell has to outlive the call.
const std::string kEmptyCell;

// Record 1 is the count, so grid row r is record r + 1.
constexpr std::uint64_t kLastRecord = solver::kGridRows + 1;
// The constant term comes before the coefficients and takes one cell more.
constexpr std::uint64_t kRowCells = solver::kGridColumns + 1;

std::string Place(const ReadFailure& failure, bool with_cell) {
  std::string place = "line " + std::to_string(failure.line);
  if (with_cell) place += ", cell " + std::to_string(failure.cell);
  return place + ": ";
}

}  // namespace

const std::string& SystemText::Cell(int column, int row) const {
  if (row < 1 || static_cast<std::size_t>(row) > rows.size()) return kEmptyCell;
  const std::vector<std::string>& cells = rows[static_cast<std::size_t>(row - 1)];
  if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) return kEmptyCell;
  return cells[static_cast<std::size_t>(column)];
}

std::string Describe(const ReadFailure& failure) {
  using Kind = ReadFailure::Kind;
  switch (failure.kind) {
    case Kind::kTooManyRows:
      return Place(failure, false) + "more rows than the grids hold (" +
             std::to_string(solver::kGridRows) + ")";
    case Kind::kTooManyCells:
      return Place(failure, true) + "more coefficients than the grid holds (" +
             std::to_string(solver::kGridColumns) + ")";
    case Kind::kCountLineCells:
      return Place(failure, true) + "line 1 holds the count alone";
    case Kind::kUnreadableByte:
      return Place(failure, false) + "byte " + std::to_string(failure.byte_offset) +
             " of the file is not UTF-8 or UTF-16 text";
    case Kind::kUnclosedQuote:
      return Place(failure, false) + "a quoted cell is not closed";
    case Kind::kTextAfterQuote:
      return Place(failure, true) + "text after a closing quote";
  }
  return {};
}

SystemReader::SystemReader(Separator separator) : separator_(static_cast<char>(separator)) {}

bool SystemReader::Read(std::string_view bytes) {
  if (failure_) return false;
  decoded_.clear();
  const bool readable = decoder_.Decode(bytes, decoded_);
  // The text before an unreadable byte still counts the lines up to it.
  if (!ReadText(decoded_)) return false;
  return readable || Fail(ReadFailure::Kind::kUnreadableByte);
}

bool SystemReader::Finish() {
  if (failure_) return false;
  decoded_.clear();
  const bool readable = decoder_.Finish(decoded_);
  if (!ReadText(decoded_)) return false;
  if (!readable) return Fail(ReadFailure::Kind::kUnreadableByte);
  if (state_ == State::kQuoted) {
    // The message points to the line where the quote was opened, not to the end of the file.
    line_ = quote_line_;
    return Fail(ReadFailure::Kind::kUnclosedQuote);
  }
  // After a final line end no record is open, so it adds no empty row.
  return !record_open_ || EndRecord();
}

bool SystemReader::Fail(ReadFailure::Kind kind) {
  // cells_read_ counts the ended cells, so the one being read is the next.
  failure_ = ReadFailure{.kind = kind, .line = line_, .cell = cells_read_ + 1};
  if (decoder_.BadByte()) failure_->byte_offset = *decoder_.BadByte();
  return false;
}

// Whether the cell being read may hold text: it is inside the grids.
bool SystemReader::CellFits() {
  if (record_ > kLastRecord) return Fail(ReadFailure::Kind::kTooManyRows);
  if (record_ == 1 && cells_read_ > 0) return Fail(ReadFailure::Kind::kCountLineCells);
  if (cells_read_ >= kRowCells) return Fail(ReadFailure::Kind::kTooManyCells);
  return true;
}

bool SystemReader::ReadText(std::string_view text) {
  for (const char c : text) {
    // The LF of a CRLF ends no second line. The flag is a member because the CR may have been the
    // last character of the previous piece.
    const bool lf_after_cr = after_cr_ && c == '\n';
    after_cr_ = c == '\r';
    if (state_ == State::kQuoted) {
      if (c == '"') {
        state_ = State::kQuoteInQuoted;
      } else {
        // Line ends inside quotes are text, but they still count for the line numbers in messages.
        if (c == '\r' || (c == '\n' && !lf_after_cr)) ++line_;
        cell_ += c;
      }
      continue;
    }
    if (state_ == State::kQuoteInQuoted) {
      if (c == '"') {
        // The second of two quotes stands for one quote character, and the cell goes on.
        cell_ += c;
        state_ = State::kQuoted;
        continue;
      }
      // After a closing quote only a separator or a line end may follow; these fall through to the
      // common handling below.
      if (c != separator_ && c != '\r' && c != '\n') return Fail(ReadFailure::Kind::kTextAfterQuote);
    }
    if (lf_after_cr) continue;
    // The count line of a TAB-separated file is one text, unless quoted.
    const bool count_text = record_ == 1 && separator_ == '\t' && cells_read_ == 0 &&
                            state_ != State::kQuoteInQuoted;
    if (c == separator_ && !count_text) {
      record_open_ = true;
      EndCell();
    } else if (c == '\r' || c == '\n') {
      if (!EndRecord()) return false;
      ++line_;
    } else {
      // Asked only at a cell's first character, so empty cells and rows past the grids do no harm:
      // a row may end in hundreds of separators.
      if (cell_.empty() && state_ != State::kUnquoted && !CellFits()) return false;
      record_open_ = true;
      // A quote opens a quoted cell only at its start; later in an unquoted cell it is plain text.
      if (state_ == State::kCellStart && c == '"') {
        state_ = State::kQuoted;
        quote_line_ = line_;
      } else {
        state_ = State::kUnquoted;
        cell_ += c;
      }
    }
  }
  return true;
}

// Empty cells are not kept: those at a row's end are no cells, and those
// before a cell with text are made when it comes.
void SystemReader::EndCell() {
  if (!cell_.empty()) {
    // Fills in the empty cells skipped so far: for "a", empty, "c" the list holds one cell, grows
    // to two, and "c" becomes the third. CellFits has bounded the size.
    cells_.resize(cells_read_);
    cells_.push_back(std::move(cell_));
    cell_.clear();
  }
  ++cells_read_;
  state_ = State::kCellStart;
}

bool SystemReader::EndRecord() {
  EndCell();
  if (record_ == 1) {
    if (!cells_.empty()) text_.count = std::move(cells_.front());
  } else if (cells_.empty()) {
    // Only counted, so that a long tail of empty lines takes no memory.
    ++empty_rows_;
  } else {
    // A row with text has come, so the empty rows before it lie inside the file and are made now.
    text_.rows.resize(text_.rows.size() + empty_rows_);
    empty_rows_ = 0;
    text_.rows.push_back(std::move(cells_));
  }
  cells_.clear();
  cells_read_ = 0;
  record_open_ = false;
  ++record_;
  return true;
}

ReadResult ReadSystem(std::string_view bytes, Separator separator) {
  SystemReader reader(separator);
  if (reader.Read(bytes) && reader.Finish()) return {.text = std::move(reader.Text()), .failure = {}};
  return {.text = {}, .failure = reader.Failure()};
}

Separator SeparatorOf(std::string_view file_name, std::string_view start,
                      std::string_view decimal_separator) {
  // A name without a dot gives npos, which min cuts to the name's length, leaving an empty
  // extension.
  std::string extension(file_name.substr(std::min(file_name.size(), file_name.rfind('.'))));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (extension != ".csv") return Separator::kTab;
  // Byte by byte, which also serves UTF-16: its ASCII characters are these
  // bytes beside a zero.
  bool quoted = false;
  bool comma = false;
  for (const char c : start) {
    // A doubled quote inside a cell toggles twice and so changes nothing.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    // A semicolon wins over commas earlier in its line, which may be decimal commas: "1,5;2" is
    // semicolon-separated.
    if (c == ';') return Separator::kSemicolon;
    if (c == ',') comma = true;
    // A line with neither separator decides nothing, and the search goes on in the next.
    if ((c == '\n' || c == '\r') && comma) return Separator::kComma;
  }
  if (comma) return Separator::kComma;
  return decimal_separator == "," ? Separator::kSemicolon : Separator::kComma;
}

}  // namespace files
