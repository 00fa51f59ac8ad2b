#pragma once

// C99 hexadecimal floating-point text of a value, for tools that want its
// exact bits: "0x1.8p+1" is 3, "-0x1p-1074" the smallest negative subnormal
// double, "0x0p+0" zero. Non-zero values are written normalized ("0x1." and
// the rest of the significand, trailing zeros dropped), so a double has up to
// 13 hexadecimal digits after the point and a 64-bit significand up to 16.
// strtod and strtold read every such text back exactly (a subnormal double
// too, as its value is exact).

#include <string>

#include "runtime/extended.h"

namespace runtime {

std::string HexFloat(Extended value);
void AppendHexFloat(std::string& out, Extended value);

}  // namespace runtime
