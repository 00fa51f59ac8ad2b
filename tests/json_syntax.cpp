/*
 * Checks a text by recursive descent in one pass, without building a value. Value picks a reader
 * by the first character, and objects and arrays come back to it through Sequence, so nesting
 * follows the call stack. The methods share one position, at_, which only moves forward: when a
 * value's reader fails, the whole check fails, and no other reading is tried.
 */
#include "json_syntax.h"

#include <cctype>
#include <cstddef>

namespace testing_support {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Document() {
    Blanks();
    if (!Value()) return false;
    Blanks();
    return at_ == text_.size();
  }

 private:
  bool Value() {
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        return Sequence('}', [this] {
          if (!String()) return false;
          Blanks();
          if (!Take(':')) return false;
          Blanks();
          return Value();
        });
      case '[':
        return Sequence(']', [this] { return Value(); });
      case '"':
        return String();
      case 't':
        return Word("true");
      case 'f':
        return Word("false");
      case 'n':
        return Word("null");
      default:
        return Number();
    }
  }

  // The members of an object or the elements of an array, after its opening.
  template <typename Member>
  bool Sequence(char close, Member member) {
    // Value only looked at the opening bracket; this steps over it.
    ++at_;
    Blanks();
    if (Take(close)) return true;
    for (;;) {
      if (!member()) return false;
      Blanks();
      if (Take(close)) return true;
      // After a comma a member must follow, so "[1,]" fails: Value finds the bracket, and Number
      // rejects it.
      if (!Take(',')) return false;
      Blanks();
    }
  }

  bool String() {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      // Unsigned, as bytes from 0x80 up could otherwise be negative and be refused as control
      // characters.
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (at_ >= text_.size()) return false;
      const char escape = text_[at_++];
      if (escape == 'u') {
        for (int i = 0; i < 4; ++i) {
          if (at_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_++]))) {
            return false;
          }
        }
      } else if (std::string_view("\"\\/bfnrt").find(escape) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number() {
    Take('-');
    if (Take('0')) {
      // A leading zero stands alone: "0.5" goes on to the point, "01" fails here.
      if (Digit()) return false;
    } else if (!Digits()) {
      return false;
    }
    if (Take('.') && !Digits()) return false;
    if (Take('e') || Take('E')) {
      // Takes one sign at most: in "1e+-2" the minus is left for Digits, which fails.
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    return true;
  }

  bool Digit() const {
    return at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]));
  }
  bool Digits() {
    if (!Digit()) return false;
    while (Digit()) ++at_;
    return true;
  }
  // Needs no check of what follows: "truex" passes here, but the x is then neither a separator, a
  // closing bracket nor the end.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool Take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  void Blanks() {
    while (at_ < text_.size() &&
           std::string_view(" \t\n\r").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

bool IsJson(std::string_view text) { return Reader(text).Document(); }

}  // namespace testing_support
