/*
 * Turns a file's bytes, handed over in pieces of any size, into UTF-8 text appended to the
 * caller's string. The byte order mark picks UTF-8, UTF-16LE or UTF-16BE, and without one the
 * bytes count as UTF-8. Decode holds the first bytes until they settle that choice, then gives
 * each piece to the decoder for the encoding; a character cut at a piece's end waits in pending_
 * or high_surrogate_ for the next. Finish comes last, since only there is a leftover an error.
 * After a failure both Decode and Finish return false.
 */
#include "files/text_decoder.h"

#include <cstring>

namespace files {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

constexpr int kIncomplete = -1;

// The length of the UTF-8 character at s[i]: 0 when the bytes there are no
// character (overlong forms, surrogates and values past U+10FFFF included),
// kIncomplete when s ends inside one that may still be whole.
int SequenceLength(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  int length = 0;
  // Only the second byte's range depends on the first: E0 80 would be overlong, ED A0 would start
  // a surrogate, and F4 90 would pass U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    if (i + static_cast<std::size_t>(k) >= s.size()) return kIncomplete;
    const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// Past the plain ASCII from s[i], eight bytes at a time: most of any
// system file is ASCII.
std::size_t PastAscii(std::string_view s, std::size_t i) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  for (std::uint64_t eight = 0; i + 8 <= s.size(); i += 8) {
    std::memcpy(&eight, s.data() + i, 8);
    // Stops at the start of the eight bytes; the loop below finds the exact byte among them, or
    // walks the last few.
    if ((eight & kHighBits) != 0) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A whole mark no longer counts here, while empty text does, so an empty first piece leaves the
// encoding open.
bool MayBecome(std::string_view start, std::string_view mark) {
  return start.size() < mark.size() && mark.starts_with(start);
}

}  // namespace

bool TextDecoder::Fail(std::uint64_t offset) {
  bad_byte_ = offset;
  pending_.clear();
  return false;
}

bool TextDecoder::Decode(std::string_view bytes, std::string& out) {
  if (bad_byte_) return false;
  if (encoding_ == Encoding::kUnknown) {
    pending_.append(bytes);
    if (MayBecome(pending_, kUtf8Mark) || MayBecome(pending_, kUtf16LeMark) ||
        MayBecome(pending_, kUtf16BeMark)) {
      return true;
    }
    std::size_t mark = 0;
    if (pending_.starts_with(kUtf8Mark)) {
      encoding_ = Encoding::kUtf8;
      mark = kUtf8Mark.size();
    } else if (pending_.starts_with(kUtf16LeMark)) {
      encoding_ = Encoding::kUtf16Le;
      mark = kUtf16LeMark.size();
    } else if (pending_.starts_with(kUtf16BeMark)) {
      encoding_ = Encoding::kUtf16Be;
      mark = kUtf16BeMark.size();
    } else {
      encoding_ = Encoding::kUtf8;
    }
    // Copied out and cleared first, because the decoders put pending_ before the bytes they are
    // given and would read these twice.
    const std::string start = pending_.substr(mark);
    pending_.clear();
    offset_ = mark;
    return encoding_ == Encoding::kUtf8 ? DecodeUtf8(start, out) : DecodeUtf16(start, out);
  }
  return encoding_ == Encoding::kUtf8 ? DecodeUtf8(bytes, out) : DecodeUtf16(bytes, out);
}

// offset_ is the file position of the first byte not yet decoded, which is also where pending_
// begins. With "a" E2 82 and then AC, the first call appends "a", moves offset_ by 1 and holds two
// bytes; the second joins and appends all three.
bool TextDecoder::DecodeUtf8(std::string_view bytes, std::string& out) {
  std::string joined;
  if (!pending_.empty()) {
    joined = pending_ + std::string(bytes);
    pending_.clear();
    bytes = joined;
  }
  std::size_t i = 0;
  while (i < bytes.size()) {
    i = PastAscii(bytes, i);
    if (i == bytes.size()) break;
    const int length = SequenceLength(bytes, i);
    if (length == kIncomplete) {
      pending_.assign(bytes.substr(i));
      break;
    }
    if (length == 0) {
      // The good text before the bad byte still reaches the caller.
      out.append(bytes.substr(0, i));
      return Fail(offset_ + i);
    }
    i += static_cast<std::size_t>(length);
  }
  out.append(bytes.substr(0, i));
  offset_ += i;
  return true;
}

bool TextDecoder::DecodeUtf16(std::string_view bytes, std::string& out) {
  std::string joined = pending_ + std::string(bytes);
  pending_.clear();
  std::size_t i = 0;
  for (; i + 1 < joined.size(); i += 2) {
    const auto first = static_cast<unsigned char>(joined[i]);
    const auto second = static_cast<unsigned char>(joined[i + 1]);
    const auto unit = static_cast<char16_t>(encoding_ == Encoding::kUtf16Le
                                                ? first | (second << 8)
                                                : (first << 8) | second);
    const std::uint64_t at = offset_ + i;
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high_surrogate_ != 0) {
      // The unpaired high surrogate is reported, not the unit after it.
      if (!low) return Fail(high_surrogate_offset_);
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(0x10000 + ((char32_t{high_surrogate_} - 0xD800) << 10) + (unit - 0xDC00), out);
      high_surrogate_ = 0;
    } else if (high) {
      high_surrogate_ = unit;
      high_surrogate_offset_ = at;
    } else if (low) {
      return Fail(at);
    } else {
      AppendUtf8(unit, out);
    }
  }
  // At most one byte, the first half of a unit.
  pending_ = joined.substr(i);
  offset_ += i;
  return true;
}

bool TextDecoder::Finish(std::string& out) {
  if (bad_byte_) return false;
  if (encoding_ == Encoding::kUnknown) {
    // Too short for a mark it began like: plain UTF-8.
    encoding_ = Encoding::kUtf8;
    std::string start;
    start.swap(pending_);
    if (!DecodeUtf8(start, out)) return false;
  }
  // Checked before pending_, as a waiting surrogate lies ahead of any odd byte.
  if (high_surrogate_ != 0) return Fail(high_surrogate_offset_);
  if (!pending_.empty()) return Fail(offset_);
  return true;
}

}  // namespace files
