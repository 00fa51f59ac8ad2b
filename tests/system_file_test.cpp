// The system file as bytes: what each kind of file reads as, where reading
// stops and why, and that writing and reading again keeps every text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "files/system_file.h"

namespace {

using files::ReadFailure;
using files::Separator;
using files::SystemText;
using Kind = ReadFailure::Kind;

// Feeds literal bytes to the system file reader and compares the texts, or the failure, that come
// out. The reading and refusing tables share ReadInPieces, which cuts the same bytes at different
// sizes, so neither result may depend on where a stream is split. The writing tests check exact
// bytes and then read written files back with the same separator. The last test covers how a
// separator is chosen from a file's name, its start and the decimal sign. The sample system is the
// expected result of many reading cases and the input of the first writing check.
const SystemText kSample{"2", {{"0.7", "1", "-0.2"}, {"0.6", "-0.3", "1"}}};

// Writes the byte order mark, then two bytes per unit: U+5186 becomes 86 51 in little endian and
// 51 86 in big endian. Surrogates are not checked, which lets the refusing cases build text with a
// lone one.
std::string Utf16(std::u16string_view text, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little_endian ? low : high;
    bytes += little_endian ? high : low;
  }
  return bytes;
}

std::string GridOfRows(int rows, const std::string& row) {
  std::string text = "1\n";
  for (int r = 0; r < rows; ++r) text += row + "\n";
  return text;
}

// The file read in pieces of `piece` bytes, as solve-trace reads a stream.
files::ReadResult ReadInPieces(std::string_view bytes, Separator separator, std::size_t piece) {
  files::SystemReader reader(separator);
  // The piece size must not be 0, or the loop would never advance. substr shortens the last piece,
  // and an empty file goes straight to Finish.
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    if (!reader.Read(bytes.substr(at, piece))) return {.text = {}, .failure = reader.Failure()};
  }
  // Some failures show only when the input ends, such as a quote still open or a character cut
  // short, so a reader that took all its pieces can still refuse here.
  if (!reader.Finish()) return {.text = {}, .failure = reader.Failure()};
  return {.text = reader.Text(), .failure = {}};
}

struct ReadCase {
  // Becomes part of the test's name, so GoogleTest needs it to be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  // A std::string and not a C string, because NulKept holds NUL bytes and passes its length of 6
  // explicitly.
  std::string bytes;
  Separator separator;
  SystemText expected;
};

class Reading : public testing::TestWithParam<ReadCase> {};

// Every case is read whole and in pieces of 1 and 3 bytes, so that a mark, a
// CRLF, a character or a quote cut between two pieces reads the same.
TEST_P(Reading, GivesTheTextsAsWritten) {
  const ReadCase& c = GetParam();
  // One more than the size reads the file in a single piece and stays above 0 for the empty file.
  for (const std::size_t piece : {c.bytes.size() + 1, std::size_t{1}, std::size_t{3}}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    const files::ReadResult result = ReadInPieces(c.bytes, c.separator, piece);
    // Asserted, since the lines below read through result.text, which a failed read leaves empty.
    ASSERT_FALSE(result.failure) << files::Describe(*result.failure);
    EXPECT_EQ(result.text->count, c.expected.count);
    EXPECT_EQ(result.text->rows, c.expected.rows);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Reading,
    testing::Values(
        ReadCase{"LF", "2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\n", Separator::kTab, kSample},
        ReadCase{"CRLF", "2\r\n0.7\t1\t-0.2\r\n0.6\t-0.3\t1\r\n", Separator::kTab, kSample},
        ReadCase{"CR", "2\r0.7\t1\t-0.2\r0.6\t-0.3\t1\r", Separator::kTab, kSample},
        ReadCase{"NoFinalLineEnd", "2\n0.7\t1\t-0.2\n0.6\t-0.3\t1", Separator::kTab, kSample},
        ReadCase{"Utf8MarkCrlf",
                 "\xEF\xBB\xBF"
                 "2\r\n0.7\t1\t-0.2\r\n0.6\t-0.3\t1\r\n",
                 Separator::kTab, kSample},
        ReadCase{"Utf16LittleEndian", Utf16(u"2\r\n0.7\t1\t-0.2\r\n0.6\t-0.3\t1\r\n", true),
                 Separator::kTab, kSample},
        ReadCase{"Utf16BigEndian", Utf16(u"2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\n", false),
                 Separator::kTab, kSample},
        // A character outside the BMP is a surrogate pair in UTF-16.
        ReadCase{"Utf16SurrogatePair",
                 Utf16(u"\U0001F600\n\u5186\n", true),
                 Separator::kTab,
                 {"\U0001F600", {{"\u5186"}}}},
        // Spreadsheets pad every line to the widest, and editors leave
        // empty lines at the end: none of it is a cell or a row.
        ReadCase{"PaddedLinesAndTrailingEmptyLines",
                 "2\n0.7\t1\t-0.2\t\t\n0.6\t-0.3\t1\n\t\t\n\n\n", Separator::kTab, kSample},
        // The count entry's text is line 1 whole, as solve-trace has always
        // read it; a quoted count is a cell, and empty cells may follow it.
        // Line 1 is cells as in CSV: a count with a TAB is quoted, and a
        // spreadsheet's padding of it is empty cells.
        ReadCase{
            "QuotedCountWithATab", "\"2\tx\"\t\n\"3\t\"\n", Separator::kTab, {"2\tx", {{"3\t"}}}},
        ReadCase{"CountLinePaddedByASpreadsheet",
                 "2\t\t\n1\t2\t3\n",
                 Separator::kTab,
                 {"2", {{"1", "2", "3"}}}},
        // "" is an empty cell wherever it stands, also where a cell with
        // text could not.
        ReadCase{"QuotedEmptyCellsOnLineOne",
                 "\"2\",\"\",\"\"\n\"1\",\"\",\"3\"\n",
                 Separator::kComma,
                 {"2", {{"1", "", "3"}}}},
        ReadCase{"QuotedEmptyCellsPastTheGrid",
                 "1\n1" + std::string(120, '\t') + "\"\"\n",
                 Separator::kTab,
                 {"1", {{"1"}}}},
        ReadCase{"NulKept",
                 std::string("2\0\n1\t\0", 6),
                 Separator::kTab,
                 {std::string("2\0", 2), {{"1", std::string(1, '\0')}}}},
        ReadCase{"QuotedCountPadded", "\"2\"\t\t\n", Separator::kTab, {"2", {}}},
        ReadCase{"EmptyRowsAndCellsInside",
                 "3\n\n\t\t5\n\n7\n",
                 Separator::kTab,
                 {"3", {{}, {"", "", "5"}, {}, {"7"}}}},
        ReadCase{"TextsKeptExactly",
                 "  2 \nx\t 1e5 \t\u5186\tin\"side\"\n",
                 Separator::kTab,
                 {"  2 ", {{"x", " 1e5 ", "\u5186", "in\"side\""}}}},
        ReadCase{"QuotedCells",
                 "\"2\"\n\"a\tb\"\t\"line\r\nbreak\"\t\"say \"\"hi\"\"\"\t\"\"\n",
                 Separator::kTab,
                 {"2", {{"a\tb", "line\r\nbreak", "say \"hi\""}}}},
        ReadCase{"CsvComma",
                 "2,,\r\n0.7,1,-0.2\r\n\"0,6\",-0.3,1\r\n",
                 Separator::kComma,
                 {"2", {{"0.7", "1", "-0.2"}, {"0,6", "-0.3", "1"}}}},
        ReadCase{"CsvSemicolon",
                 "2;;\n0,7;1;-0,2\n0,6;-0,3;1\n",
                 Separator::kSemicolon,
                 {"2", {{"0,7", "1", "-0,2"}, {"0,6", "-0,3", "1"}}}},
        ReadCase{"EmptyFile", "", Separator::kTab, {}},
        ReadCase{"EmptyCountLine", "\n\t1\n", Separator::kTab, {"", {{"", "1"}}}},
        ReadCase{"LargestThatFits",
                 GridOfRows(99, std::string(99, '\t') + "x") + "\n\n",
                 Separator::kTab,
                 {"1", std::vector<std::vector<std::string>>(99,
                                                             [] {
                                                               std::vector<std::string> row(100);
                                                               row[99] = "x";
                                                               return row;
                                                             }())}}),
    [](const testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.name); });

struct FailureCase {
  const char* name;
  std::string bytes;
  Kind kind;
  std::uint64_t line;
  // Counted from 1 with the constant term as cell 1, so coefficient 100 is cell 101.
  std::uint64_t cell;         // checked where the kind names a cell
  // Counted from 0 at the start of the file, byte order mark included: a bad first unit in UTF-16
  // is at offset 2.
  std::uint64_t byte_offset;  // checked for unreadable bytes
};

class Refusing : public testing::TestWithParam<FailureCase> {};

TEST_P(Refusing, NamesTheKindAndThePlace) {
  const FailureCase& c = GetParam();
  // Single bytes put each cut inside the bad sequences too, and the reported place must still be
  // the one in the whole file.
  for (const std::size_t piece : {c.bytes.size() + 1, std::size_t{1}}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    const files::ReadResult result = ReadInPieces(c.bytes, Separator::kTab, piece);
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->kind, c.kind) << files::Describe(*result.failure);
    EXPECT_EQ(result.failure->line, c.line) << files::Describe(*result.failure);
    if (c.kind == Kind::kTooManyCells || c.kind == Kind::kCountLineCells ||
        c.kind == Kind::kTextAfterQuote) {
      EXPECT_EQ(result.failure->cell, c.cell);
    }
    if (c.kind == Kind::kUnreadableByte) {
      EXPECT_EQ(result.failure->byte_offset, c.byte_offset);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Refusing,
    testing::Values(
        FailureCase{"Row100", GridOfRows(100, "1"), Kind::kTooManyRows, 101, 0, 0},
        // Empty lines past the grids are no rows, until a line with text.
        FailureCase{"TextAfterEmptyLinesPastTheGrids", GridOfRows(99, "1") + "\n\n\t\tx\n",
                    Kind::kTooManyRows, 103, 0, 0},
        FailureCase{"Coefficient100", "1\n" + std::string(100, '\t') + "1\n", Kind::kTooManyCells,
                    2, 101, 0},
        FailureCase{"QuotedCoefficient100", "1\n" + std::string(100, '\t') + "\"x\"\n",
                    Kind::kTooManyCells, 2, 101, 0},
        FailureCase{"TextOnLineOnePastTheCount", "2\t\tx\n", Kind::kCountLineCells, 1, 3, 0},
        // A CRLF inside a quoted cell is one line end: the place after it
        // is line 3, not 4.
        FailureCase{"AfterACrlfInsideQuotes", "2\n\"a\r\nb\"\t\"c\"d\n", Kind::kTextAfterQuote, 3,
                    2, 0},
        FailureCase{"SecondCellOnLineOne", "\"2\"\t\tx\n", Kind::kCountLineCells, 1, 3, 0},
        FailureCase{"Latin1Byte", "2\n1\t\xE9t\xE9\n", Kind::kUnreadableByte, 2, 0, 4},
        FailureCase{"OverlongSlash", "2\n\xC0\xAF\n", Kind::kUnreadableByte, 2, 0, 2},
        FailureCase{"EncodedSurrogate", "\xED\xA0\x80", Kind::kUnreadableByte, 1, 0, 0},
        FailureCase{"CutShortAtTheEnd", "2\n1\t\xE5\x86", Kind::kUnreadableByte, 2, 0, 4},
        FailureCase{"Utf16OddLength", Utf16(u"2\n", true) + "1", Kind::kUnreadableByte, 2, 0, 6},
        FailureCase{"Utf16LoneHighSurrogate",
                    Utf16(u"2\n\xD83D"
                          "1",
                          true),
                    Kind::kUnreadableByte, 2, 0, 6},
        FailureCase{"Utf16LoneLowSurrogate", Utf16(u"\xDE00", true), Kind::kUnreadableByte, 1, 0,
                    2},
        FailureCase{"UnclosedQuote", "2\n1\t\"open\n\n\n", Kind::kUnclosedQuote, 2, 0, 0},
        FailureCase{"TextAfterQuote", "2\n1\t\"a\"b\n", Kind::kTextAfterQuote, 2, 2, 0}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

// A row too many is refused at its first character, without waiting for the line to end, so a long
// stream can be given up early. The failure lasts: the next Read is refused too, and the kind
// stays readable.
TEST(Reading, StopsAtTheFirstCharacterPastTheGrids) {
  files::SystemReader reader;
  ASSERT_TRUE(reader.Read(GridOfRows(99, "1")));
  EXPECT_FALSE(reader.Read("2"));
  EXPECT_FALSE(reader.Read("\n"));
  EXPECT_EQ(reader.Failure()->kind, Kind::kTooManyRows);
}

// The limits are 99 rows and 99 coefficients, yet the places say 101, because the count line comes
// before the rows and 101 is the cell of coefficient 100.
TEST(Describing, NamesThePlaceAndTheLimit) {
  EXPECT_EQ(files::Describe({.kind = Kind::kTooManyRows, .line = 101}),
            "line 101: more rows than the grids hold (99)");
  EXPECT_EQ(files::Describe({.kind = Kind::kTooManyCells, .line = 2, .cell = 101}),
            "line 2, cell 101: more coefficients than the grid holds (99)");
  EXPECT_EQ(files::Describe({.kind = Kind::kUnreadableByte, .line = 2, .byte_offset = 4}),
            "line 2: byte 4 of the file is not UTF-8 or UTF-16 text");
}

TEST(Writing, TheSampleAsSolveTraceReadsIt) {
  EXPECT_EQ(files::WriteSystem(kSample), "2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\n");
  EXPECT_EQ(files::WriteSystem({"", {{"", ""}, {"1", ""}, {}, {""}}}), "\n\n1\n");
}

// What a cell is written as: quoted where a reader could take it otherwise.
TEST(Writing, QuotesWhatAReaderCouldTakeOtherwise) {
  const struct {
    const char* cell;
    Separator separator;
    const char* written;
  } cases[] = {
      {"0,7", Separator::kSemicolon, "\"0,7\""},
      {"0,7", Separator::kComma, "\"0,7\""},
      {"1;5", Separator::kComma, "\"1;5\""},
      {"0,7", Separator::kTab, "0,7"},
      {"a\"b", Separator::kTab, "\"a\"\"b\""},
      {"\"q", Separator::kSemicolon, "\"\"\"q\""},
      {"2\t3", Separator::kTab, "\"2\t3\""},
      // A count that begins with U+FEFF would read as a byte order mark.
      {"\xEF\xBB\xBF"
       "2",
       Separator::kTab,
       "\"\xEF\xBB\xBF"
       "2\""},
      {" 2 ", Separator::kTab, " 2 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::WriteSystem({c.cell, {}}, c.separator), std::string(c.written) + "\n")
        << c.cell << " with '" << static_cast<char>(c.separator) << "'";
  }
}

// The texts a round trip must keep: those that need quoting, those that
// only look as if they did, a decimal comma alone in a row (a file of the
// constants alone, saved where the decimal separator is a comma), notes with
// either separator, empty cells between others.
const SystemText kAwkwardTexts{" 3\t",
                               {{"0,7"},
                                {"0.7", "", "x y", "\u5186\U0001F600", "\u4E3B\u6F22\u5922\u2212"},
                                {},
                                {"\"", "\"\"", "a\"", "\"a\"", "", "tab\there"},
                                {"cr\ronly", "lf\nonly", "crlf\r\n", "\r", ",", ";", "1,5", "1;5",
                                 " ", "note; more, and more"}}};

std::string Utf16Of(std::string_view utf8, bool little_endian) {
  std::u16string units;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(length);
    if (code >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
  }
  return Utf16(units, little_endian);
}

files::ReadResult ReadAs(std::string_view file_name, std::string_view bytes,
                         std::string_view decimal) {
  files::SystemReader reader = files::ReaderFor(file_name, decimal);
  if (reader.Read(bytes) && reader.Finish()) return {.text = reader.Text(), .failure = {}};
  return {.text = {}, .failure = reader.Failure()};
}

class RoundTrip : public testing::TestWithParam<Separator> {};

TEST_P(RoundTrip, KeepsEveryText) {
  const std::string bytes = files::WriteSystem(kAwkwardTexts, GetParam());
  const files::ReadResult read = files::ReadSystem(bytes, GetParam());
  ASSERT_FALSE(read.failure) << files::Describe(*read.failure);
  EXPECT_EQ(*read.text, kAwkwardTexts) << bytes;
}

INSTANTIATE_TEST_SUITE_P(Separators, RoundTrip,
                         testing::Values(Separator::kTab, Separator::kComma,
                                         Separator::kSemicolon));

// A CSV file the window writes, where the decimal separator is a comma or a
// point, opens to the same cells where it is either, in UTF-8 and (as a
// spreadsheet may save it again) in UTF-16 of both byte orders.
TEST(RoundTrip, CsvOpensToTheSameCellsUnderEveryLocale) {
  for (const char* written_with : {",", "."}) {
    const Separator separator =
        std::string_view(written_with) == "," ? Separator::kSemicolon : Separator::kComma;
    const std::string utf8 = files::WriteSystem(kAwkwardTexts, separator);
    for (const auto& [encoding, bytes] :
         {std::pair{"UTF-8", utf8}, std::pair{"UTF-16LE", Utf16Of(utf8, true)},
          std::pair{"UTF-16BE", Utf16Of(utf8, false)}}) {
      for (const char* read_with : {",", "."}) {
        SCOPED_TRACE(std::string("written with '") + written_with + "', read with '" + read_with +
                     "', " + encoding);
        const files::ReadResult read = ReadAs("system.csv", bytes, read_with);
        ASSERT_FALSE(read.failure) << files::Describe(*read.failure);
        EXPECT_EQ(*read.text, kAwkwardTexts) << utf8;
      }
    }
  }
}

// A TAB-separated file keeps a count with a TAB, and one that begins with
// U+FEFF, through a save and an open.
TEST(RoundTrip, CountsThatLookLikeSomethingElse) {
  for (const std::string count : {"2\t", "\t2",
                                  "\xEF\xBB\xBF"
                                  "2",
                                  "\"2\"", ""}) {
    const SystemText text{count, {{"1"}}};
    const files::ReadResult read = ReadAs("system.tsv", files::WriteSystem(text), ".");
    ASSERT_FALSE(read.failure) << files::Describe(*read.failure);
    EXPECT_EQ(read.text->count, count) << files::Visible(count);
  }
}

// The separator is guessed on the decoded text and outside quotes.
TEST(ReaderFor, GuessesTheSeparatorFromTheTextOutsideQuotes) {
  const struct {
    const char* name;
    std::string bytes;
    const char* decimal;
    SystemText expected;
  } cases[] = {
      {"system.tsv", "2;;\n1,5\n", ".", {"2;;", {{"1,5"}}}},
      {"system.txt", "2,,\n", ".", {"2,,", {}}},
      {"system.csv", "2,,\n0.7,1,-0.2\n", ",", {"2", {{"0.7", "1", "-0.2"}}}},
      {"SYSTEM.CSV", "2;;\n0,7;1;-0,2\n", ".", {"2", {{"0,7", "1", "-0,2"}}}},
      {"system.csv", "2\n0,7;1;-0,2\n", ".", {"2", {{"0,7", "1", "-0,2"}}}},
      // The line's semicolon decides, after a comma.
      {"system.csv", "2\n1,5;2\n", ".", {"2", {{"1,5", "2"}}}},
      {"system.csv", "2\n\"0,7\",1\n", ",", {"2", {{"0,7", "1"}}}},
      // A semicolon in a quoted note says nothing of the separator.
      {"system.csv",
       "2\n\"a note; with more\",1,2\n",
       ",",
       {"2", {{"a note; with more", "1", "2"}}}},
      // A quoted decimal comma alone: no line shows a separator.
      {"system.csv", "2\n\"0,7\"\n\"0,6\"\n", ",", {"2", {{"0,7"}, {"0,6"}}}},
      {"system.csv", "2\n\"0,7\"\n\"0,6\"\n", ".", {"2", {{"0,7"}, {"0,6"}}}},
      // U+4E3B is the bytes 3B 4E in UTF-16LE, U+6F22 the bytes 22 6F: a
      // semicolon and a quote to a reader of bytes.
      {"system.csv",
       Utf16(u"2\n\u4E3B,1\n\u6F22,2\n", true),
       ".",
       {"2", {{"\u4E3B", "1"}, {"\u6F22", "2"}}}},
      {"system.csv", Utf16(u"2\n\u3B00,1\n", false), ".", {"2", {{"\u3B00", "1"}}}},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {c.bytes.size() + 1, std::size_t{1}}) {
      files::SystemReader reader = files::ReaderFor(c.name, c.decimal);
      bool read = true;
      for (std::size_t at = 0; read && at < c.bytes.size(); at += piece)
        read = reader.Read(std::string_view(c.bytes).substr(at, piece));
      ASSERT_TRUE(read && reader.Finish()) << c.name << " " << files::Describe(*reader.Failure());
      EXPECT_EQ(reader.Text(), c.expected)
          << c.name << " " << files::Visible(c.bytes) << " in pieces of " << piece;
    }
  }
}

// Feeds `start`, then `repeated` over and over (in pieces of 64 KiB) up to
// `bytes` in all or until the reader refuses.
struct Fed {
  bool read;
  std::uint64_t bytes;
};
Fed Feed(files::SystemReader& reader, std::string_view start, char repeated, std::uint64_t bytes) {
  const std::string piece(std::size_t{1} << 16, repeated);
  if (!reader.Read(start)) return {false, start.size()};
  std::uint64_t fed = start.size();
  while (fed < bytes) {
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), bytes - fed));
    fed += size;
    if (!reader.Read(std::string_view(piece).substr(0, size))) return {false, fed};
  }
  return {true, fed};
}

bool FeedAndFinish(files::SystemReader& reader, std::string_view start, char repeated,
                   std::uint64_t bytes, std::string_view end) {
  return Feed(reader, start, repeated, bytes).read && reader.Read(end) && reader.Finish();
}

// A cell of the longest length fits in each place a cell can stand (the
// count, a coefficient, a quoted cell over two lines); one byte more is
// refused where the cell begins, with its start shown.
TEST(Bounds, ACellPastTheLongestIsRefusedWhereItBegins) {
  const struct {
    const char* name;
    std::string start;  // up to the cell's text
    std::string text;   // the cell's text before the repeated part
    const char* end;
    std::uint64_t line;
    std::uint64_t cell;
  } cases[] = {
      {"the count", "", "", "\n", 1, 1},
      {"a coefficient", "2\n1\t", "", "\n", 2, 2},
      {"a quoted cell over two lines", "2\n1\t\"", "a\r\nb", "\"\n", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files::SystemReader fits;
    ASSERT_TRUE(FeedAndFinish(fits, c.start + c.text, '7',
                              c.start.size() + files::kLongestCellBytes, c.end))
        << files::Describe(*fits.Failure());
    const std::string& cell = c.line == 1 ? fits.Text().count : fits.Text().Cell(1, 1);
    EXPECT_EQ(cell.size(), files::kLongestCellBytes);

    files::SystemReader refuses;
    ASSERT_FALSE(FeedAndFinish(refuses, c.start + c.text, '7',
                               c.start.size() + files::kLongestCellBytes + 1, c.end));
    const files::ReadFailure& failure = *refuses.Failure();
    EXPECT_EQ(failure.kind, Kind::kCellTooLong);
    EXPECT_EQ(failure.line, c.line);
    EXPECT_EQ(failure.cell, c.cell);
    EXPECT_EQ(failure.cell_start, (c.text + std::string(20, '7')).substr(0, 20));
    EXPECT_LT(files::Describe(failure).size(), 200u);
  }
}

// Input that never ends (a stream of empty lines, of separators, of zeros,
// an unclosed quote) is refused after a bounded number of bytes.
TEST(Bounds, AnEndlessInputStops) {
  const struct {
    const char* name;
    std::string start;
    char repeated;
    Kind kind;
  } cases[] = {
      {"empty lines", "2\n", '\n', Kind::kTooManyRows},
      {"CR line ends", "2\r", '\r', Kind::kTooManyRows},
      {"empty cells", "2\n", '\t', Kind::kTooManyCells},
      {"zeros", "", '\0', Kind::kCellTooLong},
      {"an unclosed quote", "2\n\"", 'x', Kind::kCellTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files::SystemReader reader;
    const std::uint64_t most = c.start.size() + files::kLongestCellBytes + (1 << 16);
    const Fed fed = Feed(reader, c.start, c.repeated, 4 * most);
    ASSERT_FALSE(fed.read);
    EXPECT_LE(fed.bytes, most);
    EXPECT_EQ(reader.Failure()->kind, c.kind) << files::Describe(*reader.Failure());
  }
}

// The cells together are bounded too: four of the longest reach it.
TEST(Bounds, AllCellsTogetherAreBounded) {
  files::SystemReader reader;
  ASSERT_TRUE(reader.Read("4\n"));
  bool read = true;
  for (int cell = 0; read && cell < 4; ++cell) {
    read = Feed(reader, "\t", '1', files::kLongestCellBytes + 1).read;
  }
  ASSERT_TRUE(reader.Failure().has_value());
  EXPECT_EQ(reader.Failure()->kind, Kind::kTextTooLong) << files::Describe(*reader.Failure());
}

}  // namespace
