// What it costs to say why the answers are wrong, on the exact benches'
// random systems of few-digit values:
//
//   build/release/bench/diagnosis_bench
//
// BM_Textbook/N is the textbook's elimination with exchanges in the
// program's arithmetic; BM_Attribution/N the 64-bit calculation run again
// and the reverse pass that attributes every rounding (the exact replay it
// compares with is made before the clock starts); BM_Checks/N the exact
// residuals, backward errors and correct digits of both methods' answers
// (the exact solution made before). working_MB is what the attribution
// held at once, as it counts it against the memory bound.

#include <benchmark/benchmark.h>

#include "exact/answer_diagnosis.h"
#include "exact/elimination.h"
#include "exact/run_control.h"
#include "exact/solution.h"
#include "random_system.h"

namespace {

solver::EquationStore System(const benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  return testing_support::RandomSystem(n, static_cast<unsigned>(n));
}

void BM_Textbook(benchmark::State& state) {
  const solver::EquationStore store = System(state);
  for (auto _ : state) {
    exact::RunControl control;
    benchmark::DoNotOptimize(exact::SolveWithExchanges(store, control));
  }
}

void BM_Attribution(benchmark::State& state) {
  const solver::EquationStore store = System(state);
  exact::RunControl replay_control;
  const exact::ExactElimination steps = exact::ExactElimination::Replay(store, replay_control);
  std::size_t working = 0;
  bool complete = false;
  for (auto _ : state) {
    exact::RunControl control;
    const exact::RoundingAttribution attribution = exact::AttributeRoundings(store, steps, control);
    working = attribution.working_bytes;
    complete = attribution.end == exact::AttributionEnd::kComplete;
  }
  state.counters["working_MB"] = static_cast<double>(working) / (1 << 20);
  state.counters["complete"] = complete ? 1 : 0;
}

void BM_Checks(benchmark::State& state) {
  const solver::EquationStore store = System(state);
  exact::RunControl control;
  const exact::ExactElimination steps = exact::ExactElimination::Replay(store, control);
  const exact::ExactSolution solution = exact::SolveExactly(store, control);
  const exact::AnswerDiagnosis diagnosed = exact::DiagnoseAnswers(store, steps, control);
  for (auto _ : state) {
    exact::AnswerDiagnosis diagnosis = diagnosed;
    exact::CheckAgainstSolution(diagnosis, store, solution);
    benchmark::DoNotOptimize(diagnosis);
  }
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
  for (const int n : {5, 20, 50, 99}) benchmark->Arg(n);
  benchmark->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_Textbook)->Apply(Sizes);
BENCHMARK(BM_Attribution)->Apply(Sizes);
BENCHMARK(BM_Checks)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
