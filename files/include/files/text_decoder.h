#pragma once

// The bytes of a text file as UTF-8, piece by piece: UTF-8 with or without
// its byte order mark, or UTF-16 (little or big endian) with its mark. A
// byte that belongs to no character of the file's encoding makes the file
// unreadable; the decoder then names its offset and takes nothing more.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

class TextDecoder {
 public:
  // Appends the UTF-8 of the next piece to `out`. Returns false once the
  // file is unreadable.
  bool Decode(std::string_view bytes, std::string& out);
  // The end of the file: a character cut short there makes it unreadable.
  bool Finish(std::string& out);

  // The offset in the file of the first byte that could not be read.
  std::optional<std::uint64_t> BadByte() const { return bad_byte_; }

 private:
  enum class Encoding { kUnknown, kUtf8, kUtf16Le, kUtf16Be };

  bool DecodeUtf8(std::string_view bytes, std::string& out);
  bool DecodeUtf16(std::string_view bytes, std::string& out);
  bool Fail(std::uint64_t offset);

  Encoding encoding_ = Encoding::kUnknown;
  // Bytes of a mark or a character that a piece ended inside of.
  std::string pending_;
  std::uint64_t offset_ = 0;  // of the first byte of pending_
  char16_t high_surrogate_ = 0;
  std::uint64_t high_surrogate_offset_ = 0;
  std::optional<std::uint64_t> bad_byte_;
};

}  // namespace files
