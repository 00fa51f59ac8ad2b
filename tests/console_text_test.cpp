// The text solve-trace writes to a Windows console: UTF-8 in, UTF-16 out,
// for characters whole and split between writes, bytes that are no UTF-8,
// and control characters, which a console would act on.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console_text.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::string> pieces;  // as the program wrote them
  std::u16string expected;
};

const Case kCases[] = {
    {"a trace line", {"一列終了\n"}, u"一列終了\n"},
    {"an error message", {"'' は浮動小数点数ではありません.\n"}, u"'' は浮動小数点数ではありません.\n"},
    // Standard error goes out one byte per write.
    {"one byte per write", {"\xe4", "\xb8", "\x80", "\xe5", "\x88", "\x97"}, u"一列"},
    {"a character split after two bytes", {"ab\xe7\xb5", "\x82"}, u"ab終"},
    {"four bytes: a surrogate pair", {"x\xf0\x9f", "\x98\x80y"}, u"x\U0001F600y"},
    {"tab and line feed kept", {"1\t0.872340425531915\n"}, u"1\t0.872340425531915\n"},
    // The count text "2\r" quoted in a message.
    {"carriage return shown as its picture", {"'2\r' は数値ではありません.\n"}, u"'2\u240d' は数値ではありません.\n"},
    {"other controls and delete shown as pictures", {"\x01\x1b\x7f"}, u"\u2401\u241b\u2421"},
    {"a stray continuation byte", {"a\x80" "b"}, u"a\ufffdb"},
    {"a lead byte cut short by another character", {"\xe4\xb8" "a"}, u"\ufffda"},
    {"an overlong form", {"\xc0\xaf"}, u"\ufffd\ufffd"},
    {"a surrogate's bytes", {"\xed\xa0\x80"}, u"\ufffd\ufffd\ufffd"},
    {"beyond U+10FFFF", {"\xf4\x90\x80\x80"}, u"\ufffd\ufffd\ufffd\ufffd"},
    {"an unfinished character at the end", {"a\xe4\xb8"}, u"a\ufffd"},
};

class ConsoleTextTest : public testing::TestWithParam<Case> {};

TEST_P(ConsoleTextTest, DecodesForTheConsole) {
  tools::ConsoleTextDecoder decoder;
  std::u16string text;
  for (const std::string& piece : GetParam().pieces) text += decoder.Take(piece);
  text += decoder.Finish();
  EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pieces, ConsoleTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           std::string name;
                           for (const char* c = param_info.param.name; *c; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

}  // namespace
