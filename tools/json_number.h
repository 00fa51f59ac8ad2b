#pragma once

// An exact value as a JSON number, the same in every locale (JSON numbers
// never follow one): the nearest double, in the shortest text that reads
// back to it; past the largest double, the value's own 17 significant digits
// with its true exponent, as JSON numbers have no range.

#include <gmpxx.h>

#include <string>

namespace tools {

void AppendJsonNumber(std::string& out, const mpq_class& value);

}  // namespace tools
