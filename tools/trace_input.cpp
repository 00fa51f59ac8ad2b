/*
 * Parses a whole system text held in memory into either its cells or a described failure.
 */
#include "trace_input.h"

namespace tools {

ParsedInput ParseTraceInput(std::string_view text) {
  files::ReadResult read = files::ReadSystem(text);
  if (read.failure) return {.input = std::nullopt, .error = files::Describe(*read.failure)};
  return {.input = std::move(read.text), .error = {}};
}

}  // namespace tools
