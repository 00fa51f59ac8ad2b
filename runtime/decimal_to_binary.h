#pragma once

// The nearest extended value to an exact decimal value, for StrToFloat.

#include <cstdint>
#include <string_view>

#include "runtime/extended.h"

namespace runtime {

// digits x 10^exponent10 (digits: decimal digits without leading or trailing
// zeros, not empty), rounded once to nearest with ties to even. Below 2^-16382
// the result has fewer significant bits, down to the step of 2^-16445, as the
// x87 format's gradual underflow has it; what is nearer to zero than half that
// step is zero. Returns false for a value that rounds beyond the extended range.
bool DecimalToExtended(std::string_view digits, std::int64_t exponent10, bool negative,
                       Extended& result);

}  // namespace runtime
