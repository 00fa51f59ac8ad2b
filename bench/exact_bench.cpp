// What the exact side costs, under the 1 GB bound the window uses.
//
//   build/release/bench/exact_bench [--benchmark_filter=...]
//
// On random systems of each kind of value (tests/support/random_system.h:
// integers, three-digit decimals, wide exponents from -300 to 300), side by
// side in one run:
//   BM_Solution/kind/N       our exact solution and ranks (SolveExactly
//                            without the condition number)
//   BM_FlintDixon/kind/N     FLINT's own fmpq_mat_solve_dixon on the same
//                            stored values, as fractions
//   BM_Condition/kind/N      our solution with the condition number (the
//                            inverse's columns)
// On the few-digit systems the window's bench and the earlier figures use
// (hundredths below 100):
//   BM_Replay/N              the replay of every step alone
//   BM_Column/N              the replay and the solution on the worker, as
//                            the steps view runs them: the time until the
//                            exact column fills in
//   BM_ReplayIntegers/type/kind/N
//                            the replay's own arithmetic (the fraction-free
//                            stage of whole numbers, every stage kept) with
//                            GMP's mpz (type 0) and FLINT's fmpz (type 1),
//                            which holds small values inline
// peak_MB is the most memory GMP held at once (its own allocations,
// counted through its memory functions, which FLINT's large integers use
// too); complete is 1 when the run ended within the bound.

#include <benchmark/benchmark.h>
#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz.h>
#include <gmp.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "exact/elimination.h"
#include "exact/exact_matrix.h"
#include "exact/fractions.h"
#include "exact/run_control.h"
#include "exact/slot.h"
#include "exact/solution.h"
#include "exact/worker.h"
#include "random_system.h"

namespace {

using testing_support::Values;

// GMP allocates from the worker's two threads at once.
std::atomic<std::size_t> in_use{0};
std::atomic<std::size_t> peak{0};

void Count(std::size_t more, std::size_t less) {
  const std::size_t now = in_use.fetch_add(more - less) + more - less;
  std::size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

void* Allocate(std::size_t size) {
  Count(size, 0);
  return std::malloc(size);
}

void* Reallocate(void* block, std::size_t old_size, std::size_t new_size) {
  Count(new_size, old_size);
  return std::realloc(block, new_size);
}

void Free(void* block, std::size_t size) {
  Count(0, size);
  std::free(block);
}

solver::EquationStore SystemOf(const benchmark::State& state) {
  const auto kind = static_cast<Values>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  return testing_support::RandomSystemOf(kind, n, static_cast<unsigned>(n));
}

void Report(benchmark::State& state, bool complete) {
  state.counters["peak_MB"] = static_cast<double>(peak.load()) / (1 << 20);
  state.counters["complete"] = complete ? 1 : 0;
}

void Solve(benchmark::State& state, exact::SolutionParts parts) {
  const solver::EquationStore store = SystemOf(state);
  bool complete = true;
  peak = in_use.load();
  for (auto _ : state) {
    exact::RunControl control;
    const exact::ExactSolution solution = exact::SolveExactly(store, control, parts);
    complete = solution.end == exact::SolutionEnd::kComplete && solution.solution;
  }
  Report(state, complete);
}

void BM_Solution(benchmark::State& state) { Solve(state, exact::SolutionParts::kSolutionAndRanks); }
void BM_Condition(benchmark::State& state) { Solve(state, exact::SolutionParts::kWithCondition); }

// The stored system as FLINT's fractions, A x = b with A[r][c] = keisuu[c][r].
void BM_FlintDixon(benchmark::State& state) {
  const solver::EquationStore store = SystemOf(state);
  const int n = store.VarCount;
  fmpq_mat_t a;
  fmpq_mat_t b;
  fmpq_mat_t x;
  fmpq_mat_init(a, n, n);
  fmpq_mat_init(b, n, 1);
  fmpq_mat_init(x, n, 1);
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) {
      fmpq_set_mpq(fmpq_mat_entry(a, r - 1, c - 1),
                   exact::FromDouble(store.keisuu[c][r]).get_mpq_t());
    }
    fmpq_set_mpq(fmpq_mat_entry(b, r - 1, 0), exact::FromDouble(store.oya[r]).get_mpq_t());
  }
  bool complete = true;
  peak = in_use.load();
  for (auto _ : state) complete = fmpq_mat_solve_dixon(x, a, b) != 0;
  Report(state, complete);
  fmpq_mat_clear(x);
  fmpq_mat_clear(b);
  fmpq_mat_clear(a);
}

void BM_Replay(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const solver::EquationStore store = testing_support::RandomSystem(n, static_cast<unsigned>(n));
  bool complete = true;
  peak = in_use.load();
  for (auto _ : state) {
    exact::RunControl control;
    complete =
        exact::ExactElimination::Replay(store, control).Stop().end == exact::ReplayEnd::kComplete;
  }
  Report(state, complete);
}

void BM_Column(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const solver::EquationStore store = testing_support::RandomSystem(n, static_cast<unsigned>(n));
  bool complete = true;
  peak = in_use.load();
  for (auto _ : state) {
    exact::Worker worker;
    const auto slot = std::make_shared<exact::ExactSlot>();
    worker.Fill(slot, store);
    worker.WaitUntilIdle();
    slot->Accept();
    const auto results = slot->Finished();
    complete = results && results->steps.Stop().end == exact::ReplayEnd::kComplete &&
               results->solution.end == exact::SolutionEnd::kComplete;
  }
  Report(state, complete);
}

// The replay's arithmetic in either library's whole numbers: stage i forms
// every member's entries as (pivot x entry - coefficient x pivot row's
// entry) / previous pivot, exactly, and every stage's matrix is kept.
struct Mpz {
  using Number = mpz_t;
  static void Init(mpz_t value) { mpz_init(value); }
  static void Clear(mpz_t value) { mpz_clear(value); }
  static void Set(mpz_t value, const mpz_class& from) { mpz_set(value, from.get_mpz_t()); }
  static void Copy(mpz_t value, const mpz_t from) { mpz_set(value, from); }
  static void Combine(mpz_t out, mpz_t work, const mpz_t pivot, const mpz_t entry,
                      const mpz_t coefficient, const mpz_t pivot_entry, const mpz_t divisor) {
    mpz_mul(work, pivot, entry);
    mpz_submul(work, coefficient, pivot_entry);
    mpz_divexact(out, work, divisor);
  }
};

struct Fmpz {
  using Number = fmpz_t;
  static void Init(fmpz_t value) { fmpz_init(value); }
  static void Clear(fmpz_t value) { fmpz_clear(value); }
  static void Set(fmpz_t value, const mpz_class& from) { fmpz_set_mpz(value, from.get_mpz_t()); }
  static void Copy(fmpz_t value, const fmpz_t from) { fmpz_set(value, from); }
  static void Combine(fmpz_t out, fmpz_t work, const fmpz_t pivot, const fmpz_t entry,
                      const fmpz_t coefficient, const fmpz_t pivot_entry, const fmpz_t divisor) {
    fmpz_mul(work, pivot, entry);
    fmpz_submul(work, coefficient, pivot_entry);
    fmpz_divexact(out, work, divisor);
  }
};

template <typename Library>
void ReplayIntegers(const exact::StoredIntegers& stored) {
  using Number = typename Library::Number;
  const int n = stored.matrix.VarCount();
  const auto width = static_cast<std::size_t>(n + 1);
  const auto at = [width](int c, int r) { return static_cast<std::size_t>(r - 1) * width + c; };
  std::vector<std::unique_ptr<Number[]>> stages;
  const auto make = [&] {
    auto matrix = std::make_unique<Number[]>(width * static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < width * static_cast<std::size_t>(n); ++k) Library::Init(matrix[k]);
    return matrix;
  };
  stages.push_back(make());
  for (int r = 1; r <= n; ++r) {
    for (int c = 0; c <= n; ++c) Library::Set(stages[0][at(c, r)], stored.matrix.Integer(c, r));
  }
  Number one;
  Number work;
  Library::Init(one);
  Library::Init(work);
  Library::Set(one, 1);
  for (int i = 1; i <= n; ++i) {
    const Number* start = stages.back().get();
    auto next = make();
    const Number& divisor = i == 1 ? one : start[at(i - 1, i - 1)];
    for (int member = 1; member <= n; ++member) {
      for (int c = 0; c <= n; ++c) {
        if (member == i) {
          Library::Copy(next[at(c, member)], start[at(c, i)]);
        } else {
          Library::Combine(next[at(c, member)], work, start[at(i, i)], start[at(c, member)],
                           start[at(i, member)], start[at(c, i)], divisor);
        }
      }
    }
    stages.push_back(std::move(next));
  }
  for (auto& matrix : stages) {
    for (std::size_t k = 0; k < width * static_cast<std::size_t>(n); ++k) Library::Clear(matrix[k]);
  }
  Library::Clear(one);
  Library::Clear(work);
}

void BM_ReplayIntegers(benchmark::State& state) {
  const auto kind = static_cast<Values>(state.range(1));
  const int n = static_cast<int>(state.range(2));
  const exact::StoredIntegers stored =
      exact::IntegersOf(testing_support::RandomSystemOf(kind, n, static_cast<unsigned>(n)));
  peak = in_use.load();
  for (auto _ : state) {
    if (state.range(0) == 0) {
      ReplayIntegers<Mpz>(stored);
    } else {
      ReplayIntegers<Fmpz>(stored);
    }
  }
  Report(state, true);
}

void KindsAndSizes(benchmark::internal::Benchmark* benchmark) {
  for (const Values kind : {Values::kIntegers, Values::kDecimals, Values::kWideExponents}) {
    for (const int n : {20, 50, 99}) benchmark->Args({static_cast<int>(kind), n});
  }
  // Repeated for half a second where a run is short, so that FLINT's
  // first-use setup and cold caches do not count; a long one runs once.
  benchmark->ArgNames({"kind", "N"})->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const int n : {20, 50, 70, 99}) benchmark->Arg(n);
  benchmark->Unit(benchmark::kMillisecond)->Iterations(1);
}

void TypesKindsAndSizes(benchmark::internal::Benchmark* benchmark) {
  for (const int type : {0, 1}) {
    for (const Values kind : {Values::kIntegers, Values::kDecimals}) {
      for (const int n : {20, 50, 99}) benchmark->Args({type, static_cast<int>(kind), n});
    }
  }
  benchmark->ArgNames({"type", "kind", "N"})->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(BM_Solution)->Apply(KindsAndSizes);
BENCHMARK(BM_FlintDixon)->Apply(KindsAndSizes);
BENCHMARK(BM_Condition)->Apply(KindsAndSizes);
BENCHMARK(BM_Replay)->Apply(Sizes);
BENCHMARK(BM_Column)->Apply(Sizes);
BENCHMARK(BM_ReplayIntegers)->Apply(TypesKindsAndSizes);

}  // namespace

int main(int argc, char** argv) {
  mp_set_memory_functions(Allocate, Reallocate, Free);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
