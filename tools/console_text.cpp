#include "console_text.h"

namespace tools {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The number of bytes of a character that begins with `lead`, or 0 where
// `lead` begins none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte's range depends on the first, which keeps out overlong
// forms, surrogates and code points beyond U+10FFFF.
bool FitsAfterLead(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return second >= 0x80 && second <= 0xBF;
  }
}

void Append(std::u16string& out, char32_t c) {
  if (c == u'\t' || c == u'\n') {
    out += static_cast<char16_t>(c);
  } else if (c < 0x20) {
    out += static_cast<char16_t>(0x2400 + c);
  } else if (c == 0x7F) {
    out += u'\u2421';
  } else if (c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

}  // namespace

std::u16string ConsoleTextDecoder::Take(std::string_view bytes) {
  pending_.append(bytes);
  std::u16string out;
  std::size_t i = 0;
  while (i < pending_.size()) {
    const auto lead = static_cast<unsigned char>(pending_[i]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    // The bytes that follow, as far as they are there and fit.
    std::size_t valid = 1;
    while (valid < length && i + valid < pending_.size()) {
      const auto next = static_cast<unsigned char>(pending_[i + valid]);
      const bool fits = valid == 1 ? FitsAfterLead(lead, next) : next >= 0x80 && next <= 0xBF;
      if (!fits) break;
      ++valid;
    }
    if (valid < length && i + valid == pending_.size()) break;  // the rest comes later
    if (valid < length) {
      out += kReplacement;
      i += valid;
      continue;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(pending_[i + k]) & 0x3F);
    }
    Append(out, c);
    i += length;
  }
  pending_.erase(0, i);
  return out;
}

std::u16string ConsoleTextDecoder::Finish() {
  std::u16string out(pending_.empty() ? 0 : 1, kReplacement);
  pending_.clear();
  return out;
}

}  // namespace tools
