#pragma once

// The character classes the number texts are read with: ASCII only, never
// the locale's, so no other script's digits or spaces pass.

#include <cstddef>
#include <string_view>

namespace runtime {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t SkipSpaces(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

}  // namespace runtime
