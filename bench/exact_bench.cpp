// What the exact side costs: the replay of every step in fractions and the
// exact solution with the condition number, on random systems of few-digit
// values (two decimals, below 100 in magnitude), under the 1 GB bound the
// window uses.
//
//   build/release/bench/exact_bench
//
// BM_ExactSteps/N is the replay alone, BM_ExactSolution/N the solution
// alone, BM_ExactColumn/N both as the steps view's worker runs them (side by
// side on two threads): the time until the exact column fills in.
// peak_MB is the most memory GMP held at once (its own allocations, counted
// through its memory functions); kept_MB, for the replay, what it counted
// itself as kept against its bound (its stages, with the numbers' own
// structures, which GMP does not see); complete is 1 when the run ended within the bound, 0 when it
// gave up as too large.

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <atomic>
#include <cstdlib>

#include "exact/elimination.h"
#include "exact/run_control.h"
#include "exact/solution.h"
#include "exact/worker.h"
#include "random_system.h"

namespace {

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

enum class Part { kSteps, kSolution, kColumn };

void Run(benchmark::State& state, Part part) {
  const int n = static_cast<int>(state.range(0));
  const solver::EquationStore store = testing_support::RandomSystem(n, static_cast<unsigned>(n));
  bool complete = true;
  std::size_t kept = 0;
  peak = in_use.load();
  for (auto _ : state) {
    exact::RunControl control;
    switch (part) {
      case Part::kSteps:
        complete = exact::ExactElimination::Replay(store, control).Stop().end !=
                   exact::ReplayEnd::kTooLarge;
        kept = control.Kept();
        break;
      case Part::kSolution:
        complete = exact::SolveExactly(store, control).end == exact::SolutionEnd::kComplete;
        break;
      case Part::kColumn: {
        exact::Worker worker;
        worker.Start(store);
        worker.Wait();
        const auto results = worker.Results();
        complete = results->steps.Stop().end != exact::ReplayEnd::kTooLarge &&
                   results->solution.end == exact::SolutionEnd::kComplete;
        break;
      }
    }
  }
  state.counters["peak_MB"] = static_cast<double>(peak.load()) / (1 << 20);
  if (part == Part::kSteps) state.counters["kept_MB"] = static_cast<double>(kept) / (1 << 20);
  state.counters["complete"] = complete ? 1 : 0;
}

void BM_ExactSteps(benchmark::State& state) { Run(state, Part::kSteps); }
void BM_ExactSolution(benchmark::State& state) { Run(state, Part::kSolution); }
void BM_ExactColumn(benchmark::State& state) { Run(state, Part::kColumn); }

// 5, 10, 20, 50 and 99, and a few between 50 and 99 to find where the exact
// column stops filling in within 2 s.
void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const int n : {5, 10, 20, 50, 60, 65, 70, 75, 80, 99}) benchmark->Arg(n);
  benchmark->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_ExactSteps)->Apply(Sizes);
BENCHMARK(BM_ExactSolution)->Apply(Sizes);
BENCHMARK(BM_ExactColumn)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  mp_set_memory_functions(Allocate, Reallocate, Free);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
