#pragma once

// solve-trace's input: a system file named on the command line, or standard
// input, read in pieces so that what does not fit in the grids is never held:
// reading stops at its first character.

#include <optional>
#include <string>

#include "files/system_file.h"

namespace tools {

struct InputRead {
  std::optional<files::SystemText> text;
  // Why there is none: "NAME: what and where", NAME the file's or
  // "standard input".
  std::string error;
};

// Reads `path` (a ".csv" one as CSV), or standard input when there is none.
InputRead ReadInput(const std::optional<std::string>& path);

}  // namespace tools
