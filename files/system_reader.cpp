#include <algorithm>
#include <bit>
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

// How much of a CSV file's text may pass before its separator shows.
constexpr std::size_t kLongestGuess = std::size_t{4} << 20;

// The characters of a long cell that a message shows.
constexpr std::size_t kShownCharacters = 20;

std::string Place(const ReadFailure& failure, bool with_cell) {
  std::string place = "line " + std::to_string(failure.line);
  if (with_cell) place += ", cell " + std::to_string(failure.cell);
  return place + ": ";
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first characters of a cell, never cut inside one.
std::string StartOf(std::string_view cell) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < cell.size() && characters < kShownCharacters;
       ++characters) {
    ++end;
    while (end < cell.size() && IsUtf8Continuation(cell[end])) ++end;
  }
  return std::string(cell.substr(0, end));
}

}  // namespace

const std::string& SystemText::Cell(int column, int row) const {
  if (row < 1 || static_cast<std::size_t>(row) > rows.size()) return kEmptyCell;
  const std::vector<std::string>& cells = rows[static_cast<std::size_t>(row - 1)];
  if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) return kEmptyCell;
  return cells[static_cast<std::size_t>(column)];
}

std::string Visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\0') {
      shown += "\\0";
    } else {
      shown += c;
    }
  }
  return shown;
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
    case Kind::kCellTooLong:
      return Place(failure, true) + "a cell longer than the grids' cells hold (" +
             std::to_string(kLongestCellBytes) + " bytes): '" + Visible(failure.cell_start) +
             "...'";
    case Kind::kTextAfterQuote:
      return Place(failure, true) + "text after a closing quote";
    case Kind::kTextTooLong:
      return Place(failure, true) + "more text than the grids hold (" +
             std::to_string(kMostTextBytes) + " bytes in all)";
    case Kind::kUnreadableByte:
      return Place(failure, false) + "byte " + std::to_string(failure.byte_offset) +
             " of the file is not UTF-8 or UTF-16 text";
    case Kind::kUnclosedQuote:
      return Place(failure, false) + "a quoted cell is not closed";
  }
  return {};
}

SystemReader::SystemReader(Separator separator) : separator_(static_cast<char>(separator)) {}

SystemReader SystemReader::GuessingCsv(Separator otherwise) {
  SystemReader reader(otherwise);
  reader.guess_.emplace(SeparatorGuess{.otherwise = otherwise});
  return reader;
}

// Quoted cells are followed as the reader follows them, so that a comma or
// semicolon inside one (a note, a decimal comma) shows nothing.
std::optional<Separator> SystemReader::SeparatorGuess::Watch(std::string_view text) {
  for (const char c : text) {
    switch (state) {
      case State::kQuoted:
        if (c == '"') state = State::kQuoteInQuoted;
        continue;
      case State::kQuoteInQuoted:
        if (c == '"') {
          state = State::kQuoted;
          continue;
        }
        state = State::kUnquoted;
        break;
      case State::kCellStart:
        if (c == '"') {
          state = State::kQuoted;
          continue;
        }
        state = State::kUnquoted;
        break;
      case State::kUnquoted:
        break;
    }
    if (c == ';') return Separator::kSemicolon;
    if (c == ',') {
      comma = true;
      state = State::kCellStart;
    } else if (c == '\r' || c == '\n') {
      if (comma) return Separator::kComma;
      state = State::kCellStart;
    }
  }
  return std::nullopt;
}

bool SystemReader::Read(std::string_view bytes) {
  if (failure_) return false;
  decoded_.clear();
  const bool readable = decoder_.Decode(bytes, decoded_);
  // The text before an unreadable byte still counts the lines up to it.
  if (!ReadDecoded(decoded_)) return false;
  return readable || Fail(ReadFailure::Kind::kUnreadableByte);
}

// While a guessing reader has not seen its separator the text is held; it
// is read once the separator shows, or at the end. A file that shows none
// in its first kLongestGuess bytes takes the other separator from there.
bool SystemReader::ReadDecoded(std::string_view text) {
  if (!guess_) return ReadText(text);
  guess_->held.append(text);
  const std::optional<Separator> shown = guess_->Watch(text);
  if (!shown && guess_->held.size() <= kLongestGuess) return true;
  separator_ = static_cast<char>(shown.value_or(guess_->otherwise));
  const std::string held = std::move(guess_->held);
  guess_.reset();
  return ReadText(held);
}

bool SystemReader::Finish() {
  if (failure_) return false;
  decoded_.clear();
  const bool readable = decoder_.Finish(decoded_);
  if (guess_) {
    decoded_.insert(0, guess_->held);
    separator_ = static_cast<char>(guess_->otherwise);
    guess_.reset();
  }
  if (!ReadText(decoded_)) return false;
  if (!readable) return Fail(ReadFailure::Kind::kUnreadableByte);
  if (state_ == State::kQuoted) {
    line_ = cell_line_;
    return Fail(ReadFailure::Kind::kUnclosedQuote);
  }
  return !record_open_ || EndRecord();
}

bool SystemReader::Fail(ReadFailure::Kind kind) {
  failure_ = ReadFailure{.kind = kind, .line = line_, .cell = cells_read_ + 1};
  if (decoder_.BadByte()) failure_->byte_offset = *decoder_.BadByte();
  if (kind == ReadFailure::Kind::kCellTooLong || kind == ReadFailure::Kind::kTextTooLong) {
    failure_->line = cell_line_;
    failure_->cell_start = StartOf(cell_);
  }
  cell_.clear();
  cell_.shrink_to_fit();
  return false;
}

// Whether the cell being read may hold text: it is inside the grids.
bool SystemReader::CellFits() {
  if (record_ > kLastRecord) return Fail(ReadFailure::Kind::kTooManyRows);
  if (record_ == 1 && cells_read_ > 0) return Fail(ReadFailure::Kind::kCountLineCells);
  if (cells_read_ >= kRowCells) return Fail(ReadFailure::Kind::kTooManyCells);
  return true;
}

bool SystemReader::AddToCell(std::string_view run) {
  if (run.empty()) return true;
  if (cell_.empty() && !CellFits()) return false;
  const bool too_long = cell_.size() + run.size() > kLongestCellBytes;
  if (too_long || text_bytes_ + cell_.size() + run.size() > kMostTextBytes) {
    // Enough of it for the message's start, where the cell holds less.
    const std::size_t shown = kShownCharacters * 4;
    if (cell_.size() < shown)
      cell_.append(run.substr(0, std::min(run.size(), shown - cell_.size())));
    return Fail(too_long ? ReadFailure::Kind::kCellTooLong : ReadFailure::Kind::kTextTooLong);
  }
  // Grown in powers of two up to the bound, which is one, and no further:
  // the string's own growth would double past it.
  if (cell_.size() + run.size() > cell_.capacity()) {
    cell_.reserve(std::min<std::size_t>(
        kLongestCellBytes, std::bit_ceil(std::max<std::size_t>(64, cell_.size() + run.size()))));
  }
  cell_.append(run);
  return true;
}

// The length of the run of ordinary text at the start of `text`: inside a
// quoted cell up to a quote or a line end, in an unquoted one up to a
// separator or a line end. A run is added to the cell at once.
// (find_first_of would call memchr on the set for every character.)
std::size_t SystemReader::RunLength(std::string_view text) const {
  const char stop = state_ == State::kQuoted ? '"' : separator_;
  std::size_t end = 0;
  while (end < text.size() && text[end] != stop && text[end] != '\r' && text[end] != '\n') ++end;
  return end;
}

bool SystemReader::ReadText(std::string_view text) {
  while (!text.empty()) {
    if (state_ == State::kQuoted || state_ == State::kUnquoted) {
      const std::size_t run = RunLength(text);
      if (run > 0) {
        after_cr_ = false;
        if (!AddToCell(text.substr(0, run))) return false;
        text.remove_prefix(run);
        continue;
      }
    }
    const char c = text.front();
    text.remove_prefix(1);
    if (!ReadCharacter(c)) return false;
  }
  return true;
}

bool SystemReader::ReadCharacter(char c) {
  const bool lf_after_cr = after_cr_ && c == '\n';
  after_cr_ = c == '\r';
  const std::string_view character(&c, 1);
  if (state_ == State::kQuoted) {
    if (c == '"') {
      state_ = State::kQuoteInQuoted;
      return true;
    }
    // A CRLF inside a quoted cell is one line end, as outside.
    if (c == '\r' || (c == '\n' && !lf_after_cr)) ++line_;
    return AddToCell(character);
  }
  if (state_ == State::kQuoteInQuoted) {
    if (c == '"') {
      state_ = State::kQuoted;
      return AddToCell(character);
    }
    if (c != separator_ && c != '\r' && c != '\n') return Fail(ReadFailure::Kind::kTextAfterQuote);
  }
  if (lf_after_cr) return true;
  if (c == separator_) {
    record_open_ = true;
    return EndCell();
  }
  if (c == '\r' || c == '\n') {
    if (!EndRecord()) return false;
    ++line_;
    return true;
  }
  record_open_ = true;
  if (state_ == State::kCellStart) cell_line_ = line_;
  // An opening quote is no text yet: "" is an empty cell wherever it stands.
  if (state_ == State::kCellStart && c == '"') {
    state_ = State::kQuoted;
    return true;
  }
  state_ = State::kUnquoted;
  return AddToCell(character);
}

// Empty cells are not kept: those at a row's end are no cells, and those
// before a cell with text are made when it comes. Past the grid only so many
// are taken as padding, so that an endless line of separators ends.
bool SystemReader::EndCell() {
  if (!cell_.empty()) {
    text_bytes_ += cell_.size();
    cells_.resize(cells_read_);
    cells_.push_back(std::move(cell_));
    cell_.clear();
  }
  ++cells_read_;
  state_ = State::kCellStart;
  if (cells_read_ > kRowCells + kMostEmptyPastTheGrids)
    return Fail(ReadFailure::Kind::kTooManyCells);
  return true;
}

bool SystemReader::EndRecord() {
  if (!EndCell()) return false;
  if (record_ == 1) {
    if (!cells_.empty()) text_.count = std::move(cells_.front());
  } else if (cells_.empty()) {
    ++empty_rows_;
  } else {
    text_.rows.resize(text_.rows.size() + empty_rows_);
    empty_rows_ = 0;
    text_.rows.push_back(std::move(cells_));
  }
  cells_.clear();
  cells_read_ = 0;
  record_open_ = false;
  ++record_;
  // Empty lines past the grids are padding, up to a bound: an endless
  // stream of them ends.
  if (record_ > kLastRecord + kMostEmptyPastTheGrids + 1)
    return Fail(ReadFailure::Kind::kTooManyRows);
  return true;
}

ReadResult ReadSystem(std::string_view bytes, Separator separator) {
  SystemReader reader(separator);
  if (reader.Read(bytes) && reader.Finish()) return {.text = std::move(reader.Text()), .failure = {}};
  return {.text = {}, .failure = reader.Failure()};
}

SystemReader ReaderFor(std::string_view file_name, std::string_view decimal_separator) {
  std::string extension(file_name.substr(std::min(file_name.size(), file_name.rfind('.'))));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (extension != ".csv") return SystemReader(Separator::kTab);
  return SystemReader::GuessingCsv(decimal_separator == "," ? Separator::kSemicolon
                                                            : Separator::kComma);
}

}  // namespace files
