#pragma once

// Names the rows of a GoogleTest table after their `name` field, so that a
// failure says which case it was.

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace testing_support
