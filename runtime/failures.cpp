#include "runtime/failures.h"

namespace runtime {

namespace {

EConvertError Quoted(std::string_view text, std::string_view rest) {
  std::string message;
  message.reserve(text.size() + rest.size() + 2);
  message += '\'';
  message += text;
  message += '\'';
  message += rest;
  return EConvertError(message);
}

bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

EConvertError NotAnInteger(std::string_view text) { return Quoted(text, " は数値ではありません"); }

EConvertError NotAFloat(std::string_view text) {
  return Quoted(text, " は浮動小数点数ではありません");
}

std::string ErrorBoxText(std::string_view message) {
  std::string box(message);
  if (message.empty()) return box;
  // Compare the last character, not the last byte: a multi-byte character
  // sorts by its lead byte, which is what a byte-wise comparison with "." sees.
  std::size_t lead = message.size() - 1;
  while (lead > 0 && IsUtf8Continuation(static_cast<unsigned char>(message[lead]))) --lead;
  if (static_cast<unsigned char>(message[lead]) > static_cast<unsigned char>('.')) box += '.';
  return box;
}

}  // namespace runtime
