/*
 * Parses solve-trace input text into the equation store the calculation starts from, and reads a
 * file whole as bytes.
 */
#include "stored_system.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "trace_input.h"

namespace testing_support {

ReadSystem ReadSystemOf(const std::string& input) {
  const tools::ParsedInput parsed = tools::ParseTraceInput(input);
  // Text that does not parse leaves failed_at empty too.
  if (!parsed.input) return {};
  tools::InputReach reach = tools::ReachOf(*parsed.input);
  return {std::move(reach.stored), reach.failed_at};
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace testing_support
