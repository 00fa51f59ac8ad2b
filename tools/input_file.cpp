/*
 * Reads a whole system from a named file or standard input, passing fixed-size pieces to an
 * incremental reader that can end the loop early. The result holds either the text or an error
 * message.
 */
#include "input_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "runtime/conversions.h"
#include "utf8_arguments.h"

namespace tools {

namespace {

constexpr std::size_t kPiece = 1 << 16;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string Reason() { return std::generic_category().message(errno); }

}  // namespace

InputRead ReadInput(const std::optional<std::string>& path) {
  const std::string name = path ? *path : "standard input";
  std::unique_ptr<std::FILE, FileCloser> opened;
  std::FILE* in = stdin;
  if (path) {
    // Only a file opened here gets an owner that closes it; stdin stays open.
    opened.reset(OpenFile(*path, "rb"));
    if (!opened) return {.text = {}, .error = "cannot open '" + name + "': " + Reason()};
    in = opened.get();
  }
  std::vector<char> piece(kPiece);
  files::SystemReader reader = files::ReaderFor(path.value_or(""), runtime::DecimalSeparator());
  for (;;) {
    // Cleared before each read so that Reason() cannot report an error left by an earlier call.
    errno = 0;
    const std::size_t got = std::fread(piece.data(), 1, piece.size(), in);
    if (std::ferror(in)) {
      return {.text = {}, .error = "cannot read '" + name + "': " + Reason()};
    }
    if (got == 0 || !reader.Read(std::string_view(piece.data(), got))) break;
  }
  // Failure() is tested first, so Finish() runs only when no piece was refused.
  if (reader.Failure() || !reader.Finish()) {
    return {.text = {}, .error = name + ": " + files::Describe(*reader.Failure())};
  }
  return {.text = std::move(reader.Text()), .error = {}};
}

}  // namespace tools
