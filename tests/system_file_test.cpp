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
        ReadCase{"Utf8MarkCrlf", "\xEF\xBB\xBF" "2\r\n0.7\t1\t-0.2\r\n0.6\t-0.3\t1\r\n",
                 Separator::kTab, kSample},
        ReadCase{"Utf16LittleEndian", Utf16(u"2\r\n0.7\t1\t-0.2\r\n0.6\t-0.3\t1\r\n", true),
                 Separator::kTab, kSample},
        ReadCase{"Utf16BigEndian", Utf16(u"2\n0.7\t1\t-0.2\n0.6\t-0.3\t1\n", false),
                 Separator::kTab, kSample},
        // A character outside the BMP is a surrogate pair in UTF-16.
        ReadCase{"Utf16SurrogatePair", Utf16(u"\U0001F600\n\u5186\n", true), Separator::kTab,
                 {"\U0001F600", {{"\u5186"}}}},
        // Spreadsheets pad every line to the widest, and editors leave
        // empty lines at the end: none of it is a cell or a row.
        ReadCase{"PaddedLinesAndTrailingEmptyLines", "2\n0.7\t1\t-0.2\t\t\n0.6\t-0.3\t1\n\t\t\n\n\n",
                 Separator::kTab, kSample},
        // The count entry's text is line 1 whole, as solve-trace has always
        // read it; a quoted count is a cell, and empty cells may follow it.
        ReadCase{"CountLineWhole", "2\tx\t\n\"3\t\"\n", Separator::kTab, {"2\tx\t", {{"3\t"}}}},
        ReadCase{"NulKept", std::string("2\0\n1\t\0", 6), Separator::kTab,
                 {std::string("2\0", 2), {{"1", std::string(1, '\0')}}}},
        ReadCase{"QuotedCountPadded", "\"2\"\t\t\n", Separator::kTab, {"2", {}}},
        ReadCase{"EmptyRowsAndCellsInside", "3\n\n\t\t5\n\n7\n", Separator::kTab,
                 {"3", {{}, {"", "", "5"}, {}, {"7"}}}},
        ReadCase{"TextsKeptExactly", "  2 \nx\t 1e5 \t\u5186\tin\"side\"\n", Separator::kTab,
                 {"  2 ", {{"x", " 1e5 ", "\u5186", "in\"side\""}}}},
        ReadCase{"QuotedCells", "\"2\"\n\"a\tb\"\t\"line\r\nbreak\"\t\"say \"\"hi\"\"\"\t\"\"\n",
                 Separator::kTab, {"2", {{"a\tb", "line\r\nbreak", "say \"hi\""}}}},
        ReadCase{"CsvComma", "2,,\r\n0.7,1,-0.2\r\n\"0,6\",-0.3,1\r\n", Separator::kComma,
                 {"2", {{"0.7", "1", "-0.2"}, {"0,6", "-0.3", "1"}}}},
        ReadCase{"CsvSemicolon", "2;;\n0,7;1;-0,2\n0,6;-0,3;1\n", Separator::kSemicolon,
                 {"2", {{"0,7", "1", "-0,2"}, {"0,6", "-0,3", "1"}}}},
        ReadCase{"EmptyFile", "", Separator::kTab, {}},
        ReadCase{"EmptyCountLine", "\n\t1\n", Separator::kTab, {"", {{"", "1"}}}},
        ReadCase{"LargestThatFits", GridOfRows(99, std::string(99, '\t') + "x") + "\n\n",
                 Separator::kTab,
                 {"1", std::vector<std::vector<std::string>>(
                           99, [] {
                             // 99 separators make 100 cells: the constant term at index 0 and
                             // coefficients 1 to 99. The "x" in the last one keeps the empty cells
                             // before it from being dropped as padding.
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
        FailureCase{"Coefficient100", "1\n" + std::string(100, '\t') + "1\n",
                    Kind::kTooManyCells, 2, 101, 0},
        FailureCase{"QuotedCoefficient100", "1\n" + std::string(100, '\t') + "\"\"\n",
                    Kind::kTooManyCells, 2, 101, 0},
        FailureCase{"SecondCellOnLineOne", "\"2\"\t\tx\n", Kind::kCountLineCells, 1, 3, 0},
        FailureCase{"Latin1Byte", "2\n1\t\xE9t\xE9\n", Kind::kUnreadableByte, 2, 0, 4},
        FailureCase{"OverlongSlash", "2\n\xC0\xAF\n", Kind::kUnreadableByte, 2, 0, 2},
        FailureCase{"EncodedSurrogate", "\xED\xA0\x80", Kind::kUnreadableByte, 1, 0, 0},
        FailureCase{"CutShortAtTheEnd", "2\n1\t\xE5\x86", Kind::kUnreadableByte, 2, 0, 4},
        FailureCase{"Utf16OddLength", Utf16(u"2\n", true) + "1", Kind::kUnreadableByte, 2, 0, 6},
        FailureCase{"Utf16LoneHighSurrogate", Utf16(u"2\n\xD83D" "1", true),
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
  // Empty cells at the end of a row and empty rows at the end of the file are not written. The
  // first row is empty but stays as an empty line, since a row with text follows it.
  EXPECT_EQ(files::WriteSystem({"", {{"", ""}, {"1", ""}, {}, {""}}}), "\n\n1\n");
  // Quotes are added where the text would otherwise be misread: 0,7 needs none when the separator
  // is a semicolon, nor does a quote inside a"b, but a cell that starts with a quote is wrapped
  // and its quote doubled.
  EXPECT_EQ(files::WriteSystem({"2", {{"0,7", "a\"b", "\"q"}}}, Separator::kSemicolon),
            "2\n0,7;a\"b;\"\"\"q\"\n");
}

class RoundTrip : public testing::TestWithParam<Separator> {};

// Texts that need quoting, texts that only look as if they did, and empty
// cells between others come back exactly.
TEST_P(RoundTrip, KeepsEveryText) {
  // No row ends in an empty cell and the last row has text, because writing drops such endings and
  // the comparison would fail. Tab, comma and semicolon all occur inside cells, so some cell needs
  // quoting whichever separator is under test.
  const SystemText text{
      " 3\t",
      {{"0.7", "", "x y", "\u5186\U0001F600"},
       {},
       {"\"", "\"\"", "a\"", "\"a\"", "", "tab\there"},
       {"cr\ronly", "lf\nonly", "crlf\r\n", "\r", ",", ";", "1,5", "1;5", " "}}};
  // Reading must use the separator that was written; nothing in this call passes it on otherwise.
  const std::string bytes = files::WriteSystem(text, GetParam());
  const files::ReadResult read = files::ReadSystem(bytes, GetParam());
  ASSERT_FALSE(read.failure) << files::Describe(*read.failure);
  EXPECT_EQ(*read.text, text) << bytes;
}

INSTANTIATE_TEST_SUITE_P(Separators, RoundTrip,
                         testing::Values(Separator::kTab, Separator::kComma,
                                         Separator::kSemicolon));

// A .tsv or .txt name settles on the tab whatever the content. For .csv, in either letter case, a
// separator found in the text outranks the decimal sign: "2,," gives a comma even with a decimal
// comma. A line with both, such as 0,7;1;-0,2, counts as semicolons, and a comma inside quotes
// does not stand in the way of one outside. With no separator at all the decimal sign decides: a
// decimal comma gives the semicolon, a point gives the comma.
TEST(SeparatorOf, FollowsTheNameThenTheFirstLineWithASeparator) {
  const struct {
    const char* name;
    const char* start;
    const char* decimal;
    Separator expected;
  } cases[] = {
      {"system.tsv", "2;;\n", ".", Separator::kTab},
      {"system.txt", "2,,\n", ".", Separator::kTab},
      {"system.csv", "2,,\n0.7,1,-0.2\n", ",", Separator::kComma},
      {"SYSTEM.CSV", "2;;\n0,7;1;-0,2\n", ".", Separator::kSemicolon},
      {"system.csv", "2\n0,7;1;-0,2\n", ".", Separator::kSemicolon},
      {"system.csv", "2\n\"0,7\",1\n", ",", Separator::kComma},
      {"system.csv", "2\n", ",", Separator::kSemicolon},
      {"system.csv", "2\n", ".", Separator::kComma},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::SeparatorOf(c.name, c.start, c.decimal), c.expected)
        << c.name << " " << c.start;
  }
}

}  // namespace
