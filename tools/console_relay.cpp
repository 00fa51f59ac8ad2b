// WriteConsolesAsUtf16 (console_text.h): the program keeps writing bytes to
// its standard streams; where they are a console, those streams become one
// pipe, and a thread of this file reads it and writes the text to the
// console as UTF-16. One pipe for both keeps the order in which the program
// wrote them; the thread holds an unfinished character until its last byte
// comes, so a character written one byte at a time shows whole.

#include "console_text.h"

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tools {

namespace {

struct Relay {
  HANDLE console = nullptr;
  HANDLE pipe = nullptr;
  HANDLE thread = nullptr;
  int streams[2] = {-1, -1};
};
Relay relay;

void WriteToConsole(const std::u16string& text) {
  const auto* data = reinterpret_cast<const wchar_t*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(left < 8192 ? left : 8192);
    if (!WriteConsoleW(relay.console, data, chunk, &written, nullptr) || written == 0) return;
    data += written;
    left -= written;
  }
}

DWORD WINAPI RelayToConsole(void*) {
  ConsoleTextDecoder decoder;
  char buffer[16384];
  DWORD read = 0;
  while (ReadFile(relay.pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    WriteToConsole(decoder.Take(std::string_view(buffer, read)));
  }
  WriteToConsole(decoder.Finish());
  return 0;
}

// At the program's exit: what the streams still buffer goes into the pipe,
// the pipe is closed, and the thread writes the rest before the process ends.
void FinishRelay() {
  std::fflush(stdout);
  std::fflush(stderr);
  for (const int stream : relay.streams) {
    if (stream >= 0) _close(stream);
  }
  WaitForSingleObject(relay.thread, INFINITE);
}

bool IsConsole(int stream, HANDLE* handle) {
  const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(stream));
  DWORD mode = 0;
  if (h == INVALID_HANDLE_VALUE || h == nullptr || !GetConsoleMode(h, &mode)) return false;
  *handle = h;
  return true;
}

}  // namespace

void WriteConsolesAsUtf16() {
  HANDLE out = nullptr;
  HANDLE err = nullptr;
  const bool out_is_console = IsConsole(1, &out);
  const bool err_is_console = IsConsole(2, &err);
  if (!out_is_console && !err_is_console) return;
  HANDLE console = out_is_console ? out : err;
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), console, GetCurrentProcess(), &relay.console, 0, FALSE,
                       DUPLICATE_SAME_ACCESS) ||
      !CreatePipe(&read_end, &write_end, nullptr, 0)) {
    return;
  }
  const int pipe_stream = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_BINARY);
  if (pipe_stream < 0) return;
  relay.pipe = read_end;
  relay.thread = CreateThread(nullptr, 0, RelayToConsole, nullptr, 0, nullptr);
  if (relay.thread == nullptr) {
    _close(pipe_stream);
    return;
  }
  int next = 0;
  for (const auto& [stream, is_console] : {std::pair{1, out_is_console}, std::pair{2, err_is_console}}) {
    if (!is_console) continue;
    std::fflush(stream == 1 ? stdout : stderr);
    _dup2(pipe_stream, stream);
    relay.streams[next++] = stream;
  }
  _close(pipe_stream);
  std::atexit(FinishRelay);
}

}  // namespace tools

#else

namespace tools {

void WriteConsolesAsUtf16() {}

}  // namespace tools

#endif
