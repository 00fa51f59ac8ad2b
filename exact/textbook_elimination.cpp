#include "exact/textbook_elimination.h"

#include <cmath>
#include <cstddef>

#include "exact/answer_checks.h"
#include "runtime/extended.h"
#include "runtime/failures.h"

namespace exact {

namespace {

using runtime::Divide;
using runtime::Multiply;
using runtime::StoreDouble;
using runtime::Subtract;

// A row per equation, the constant term last: rows[r][c], r and c from 0.
struct Rows {
  explicit Rows(const solver::EquationStore& stored)
      : n(stored.VarCount), values(static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1)) {
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) At(r, c) = stored.keisuu[c + 1][r + 1];
      At(r, n) = stored.oya[r + 1];
    }
  }
  double& At(int r, int c) {
    return values[static_cast<std::size_t>(r) * static_cast<std::size_t>(n + 1) +
                  static_cast<std::size_t>(c)];
  }
  int n;
  std::vector<double> values;
};

// Row r of stage k: r <- r - l x pivot row, l = rows[r][k] / pivot, from
// column k + 1 on (column k becomes 0 and is never read again). Returns the
// largest |coefficient| the row now holds.
double Reduce(Rows& rows, int k, int r) {
  const double multiplier = StoreDouble(Divide(rows.At(r, k), rows.At(k, k)));
  rows.At(r, k) = 0;
  double largest = 0;
  for (int c = k + 1; c <= rows.n; ++c) {
    rows.At(r, c) = StoreDouble(Subtract(rows.At(r, c), Multiply(multiplier, rows.At(k, c))));
    if (c < rows.n) largest = std::fmax(largest, std::fabs(rows.At(r, c)));
  }
  return largest;
}

void ExchangeRows(Rows& rows, int a, int b) {
  for (int c = 0; c <= rows.n; ++c) std::swap(rows.At(a, c), rows.At(b, c));
}

std::vector<double> BackSubstitute(Rows& rows) {
  const int n = rows.n;
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int k = n - 1; k >= 0; --k) {
    double sum = rows.At(k, n);
    for (int c = k + 1; c < n; ++c) {
      sum = StoreDouble(Subtract(sum, Multiply(rows.At(k, c), x[static_cast<std::size_t>(c)])));
    }
    x[static_cast<std::size_t>(k)] = StoreDouble(Divide(sum, rows.At(k, k)));
  }
  return x;
}

}  // namespace

TextbookRun SolveWithExchanges(const solver::EquationStore& stored, RunControl& control) {
  TextbookRun run;
  Rows rows(stored);
  const int n = rows.n;
  if (n <= 0) return run;
  // The stored matrix's coefficients are met first: no growth is below 1.
  double largest_met = 0;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) largest_met = std::fmax(largest_met, std::fabs(rows.At(r, c)));
  }
  // Which stored equation each row now holds.
  std::vector<int> equation(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) equation[static_cast<std::size_t>(r)] = r + 1;
  const auto growth = [&] { return GrowthFactor(largest_met, stored); };
  try {
    for (int k = 0; k < n; ++k) {
      if (control.Cancelled()) {
        run.end = TextbookEnd::kCancelled;
        run.stage = k + 1;
        return run;
      }
      run.stage = k + 1;
      int pivot = k;
      for (int r = k + 1; r < n; ++r) {
        if (std::fabs(rows.At(r, k)) > std::fabs(rows.At(pivot, k))) pivot = r;
      }
      if (rows.At(pivot, k) == 0) {
        run.end = TextbookEnd::kZeroPivot;
        run.growth = growth();
        return run;
      }
      ExchangeRows(rows, k, pivot);
      std::swap(equation[static_cast<std::size_t>(k)], equation[static_cast<std::size_t>(pivot)]);
      run.pivot_equations.push_back(equation[static_cast<std::size_t>(k)]);
      for (int r = k + 1; r < n; ++r) largest_met = std::fmax(largest_met, Reduce(rows, k, r));
    }
    run.stage = n + 1;
    run.answers = BackSubstitute(rows);
  } catch (const runtime::EOverflow&) {
    // Only a store past the doubles can fail here: every divisor is a
    // non-zero pivot.
    run.end = TextbookEnd::kOverflow;
  }
  run.growth = growth();
  return run;
}

}  // namespace exact
