#pragma once

// Where a matrix too wide for its page goes on in blocks of columns: the
// first column of each block (1-based), columns going into a block while
// their widths fit `budget` beside the `labels` column, and never fewer than
// one a block.

#include <functional>
#include <vector>

inline std::vector<int> ColumnBlocks(int columns, const std::function<double(int)>& width,
                                     double budget, double labels) {
  std::vector<int> starts{1};
  double used = labels;
  for (int c = 1; c <= columns; ++c) {
    const double wide = width(c);
    if (used + wide > budget && c > starts.back()) {
      starts.push_back(c);
      used = labels;
    }
    used += wide;
  }
  return starts;
}
