/*
 * Supplies the arguments as strings and opens files by such names. On Windows both convert between
 * UTF-8 and wide text; elsewhere the bytes pass through unchanged.
 */
#include "utf8_arguments.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace tools {

#ifdef _WIN32

namespace {

std::string Utf8Of(const wchar_t* wide) {
  // This first call only measures. Given -1, it counts the terminating NUL, so "ab" measures 3 and
  // keeps 2 bytes after pop_back. A count of 0 means failure and gives an empty string.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
  text.pop_back();  // the terminating NUL
  return text;
}

std::wstring WideOf(const std::string& utf8) {
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (units <= 0) return {};
  std::wstring text(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), units);
  text.pop_back();
  return text;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char* argv[]) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // The narrow arguments serve instead when the split fails or its count differs from argc.
  if (wide && count == argc) {
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8Of(wide[i]));
  } else {
    arguments.assign(argv, argv + argc);
  }
  // CommandLineToArgvW returns a block the caller must free, which can happen only after the
  // arguments are copied.
  if (wide) LocalFree(wide);
  return arguments;
}

std::FILE* OpenFile(const std::string& utf8_name, const char* mode) {
  // _wfopen takes both strings wide, so the mode is converted too.
  return _wfopen(WideOf(utf8_name).c_str(), WideOf(mode).c_str());
}

#else

std::vector<std::string> Utf8Arguments(int argc, char* argv[]) {
  return std::vector<std::string>(argv, argv + argc);
}

std::FILE* OpenFile(const std::string& utf8_name, const char* mode) {
  return std::fopen(utf8_name.c_str(), mode);
}

#endif

}  // namespace tools
