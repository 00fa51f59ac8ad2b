// Nanoseconds per Extended operation, and on x86-64 the same operation on
// the hardware x87 long double in the same run, for comparison.
//
//   build/release/bench/extended_bench
//
// Each iteration is one operation on the next operands of a ring of values
// like the elimination's: doubles of every size it meets, subtrahends that
// are products of them.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "runtime/extended.h"

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
#include "x87_reference.h"
#endif

namespace {

using runtime::Extended;

constexpr std::size_t kRing = 4096;  // a power of two

struct Operands {
  std::vector<double> a;
  std::vector<double> b;  // never zero
  std::vector<Extended> product;
};

const Operands& Ring() {
  static const Operands operands = [] {
    Operands made;
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> significand(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    const auto next = [&] {
      const double value = std::ldexp(significand(random), exponent(random));
      return random() % 2 == 0 ? value : -value;
    };
    for (std::size_t i = 0; i < kRing; ++i) {
      made.a.push_back(next());
      made.b.push_back(next());
      made.product.push_back(runtime::Multiply(next(), next()));
    }
    return made;
  }();
  return operands;
}

template <typename Operation>
void RunOnRing(benchmark::State& state, Operation operation) {
  const Operands& ring = Ring();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(operation(ring, i));
    i = (i + 1) & (kRing - 1);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_Multiply(benchmark::State& state) {
  RunOnRing(state,
            [](const Operands& r, std::size_t i) { return runtime::Multiply(r.a[i], r.b[i]); });
}
void BM_Divide(benchmark::State& state) {
  RunOnRing(state,
            [](const Operands& r, std::size_t i) { return runtime::Divide(r.a[i], r.b[i]); });
}
void BM_Subtract(benchmark::State& state) {
  RunOnRing(state, [](const Operands& r, std::size_t i) {
    return runtime::Subtract(r.a[i], r.product[i]);
  });
}
void BM_StoreDouble(benchmark::State& state) {
  RunOnRing(state,
            [](const Operands& r, std::size_t i) { return runtime::StoreDouble(r.product[i]); });
}

BENCHMARK(BM_Multiply);
BENCHMARK(BM_Divide);
BENCHMARK(BM_Subtract);
BENCHMARK(BM_StoreDouble);

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
// The hardware at its default 64-bit precision. The store checks for an
// infinity, as the program must check for an overflow.

const std::vector<long double>& LongProducts() {
  static const std::vector<long double> products = [] {
    std::vector<long double> made;
    for (const Extended product : Ring().product)
      made.push_back(testing_support::ToLongDouble(product));
    return made;
  }();
  return products;
}

void BM_LongDoubleMultiply(benchmark::State& state) {
  RunOnRing(state, [](const Operands& r, std::size_t i) {
    return static_cast<long double>(r.a[i]) * r.b[i];
  });
}
void BM_LongDoubleDivide(benchmark::State& state) {
  RunOnRing(state, [](const Operands& r, std::size_t i) {
    return static_cast<long double>(r.a[i]) / r.b[i];
  });
}
void BM_LongDoubleSubtract(benchmark::State& state) {
  const std::vector<long double>& products = LongProducts();
  RunOnRing(state, [&products](const Operands& r, std::size_t i) { return r.a[i] - products[i]; });
}
void BM_LongDoubleStoreDouble(benchmark::State& state) {
  const std::vector<long double>& products = LongProducts();
  RunOnRing(state, [&products](const Operands&, std::size_t i) {
    const double stored = static_cast<double>(products[i]);
    return std::isinf(stored) ? 0.0 : stored;
  });
}

BENCHMARK(BM_LongDoubleMultiply);
BENCHMARK(BM_LongDoubleDivide);
BENCHMARK(BM_LongDoubleSubtract);
BENCHMARK(BM_LongDoubleStoreDouble);
#endif

}  // namespace

BENCHMARK_MAIN();
