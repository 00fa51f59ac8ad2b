#include "progress_line.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tools {

namespace {

bool StandardErrorIsATerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

}  // namespace

ProgressLine::ProgressLine() : terminal_(StandardErrorIsATerminal()) {}

void ProgressLine::Show(const std::string& text) {
  if (!terminal_) return;
  // Blanks over what a longer text before left; no escape sequences, which
  // not every console reads.
  std::string line = '\r' + text;
  if (text.size() < length_) line.append(length_ - text.size(), ' ');
  length_ = text.size();
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void ProgressLine::Clear() {
  if (!terminal_ || length_ == 0) return;
  Show(std::string());
  std::fputc('\r', stderr);
  std::fflush(stderr);
  length_ = 0;
}

}  // namespace tools
