#pragma once

// Whether a text is one JSON value by the letter of RFC 8259: numbers with
// a point and no locale's comma, no leading zeros, strings with only the
// escapes JSON knows, nothing after the value but white space.

#include <string_view>

namespace testing_support {

bool IsJson(std::string_view text);

}  // namespace testing_support
