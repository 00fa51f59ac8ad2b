#pragma once

// The number text of an exact fraction: the same 15 significant digits and
// layout as every number the program shows (18 digits rounded to nearest,
// ties to even, then half-up to 15), taken from the fraction itself rather
// than from a rounded binary value.

#include <gmpxx.h>

#include <string>

namespace exact {

std::string NumberText(const mpq_class& value);

}  // namespace exact
