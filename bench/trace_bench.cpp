// How fast the calculation produces its trace, against plain memcpy of the
// same number of bytes in the same run.
//
//   build/release/bench/trace_bench
//
// BM_Calculation/N runs one whole calculation (reading, elimination with the
// full trace, answers) into a sink that copies every line into a buffer, as
// a log pane must. BM_Memcpy/N copies the same volume from one buffer into
// another in 64 KiB pieces. Both report bytes per second; their ratio is
// the trace's cost over the bare copy. BM_Silent/N is the same calculation
// told to a sink that listens to nothing: the elimination's own cost, with
// no trace; BM_Checkpoints/N keeps the stage checkpoints of the steps view.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "solver/checkpoints.h"
#include "solver/controls.h"
#include "solver/equations.h"
#include "solver/steps.h"

namespace {

constexpr std::size_t kSinkBytes = 1 << 20;

// A system that solves without failure for every N up to 99, with numbers
// of several digits so that formatting does real work.
class BenchControls final : public solver::Controls {
 public:
  explicit BenchControls(int n) : n_(n), sink_(kSinkBytes) {}

  std::string CountText() override { return std::to_string(n_); }
  std::string ConstantCell(int row) override { return std::to_string(row) + ".25"; }
  std::string CoefficientCell(int column, int row) override {
    return column == row ? "2." + std::to_string(row) : "1.0" + std::to_string(column % 10);
  }
  bool AppendLogLine(std::string_view line) override {
    Copy(line.data(), line.size());
    Copy("\n", 1);
    return true;
  }
  void SetAnswerCell(int, std::string_view text) override { benchmark::DoNotOptimize(text); }

  std::size_t bytes() const { return bytes_; }
  void Reset() { bytes_ = 0; }

 private:
  void Copy(const char* data, std::size_t size) {
    if (at_ + size > sink_.size()) at_ = 0;
    std::memcpy(sink_.data() + at_, data, size);
    at_ += size;
    bytes_ += size;
  }

  int n_;
  std::vector<char> sink_;
  std::size_t at_ = 0;
  std::size_t bytes_ = 0;
};

std::size_t TraceBytes(int n) {
  solver::EquationStore store;
  BenchControls controls(n);
  solver::Calculate(store, controls);
  return controls.bytes();
}

void BM_Calculation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  solver::EquationStore store;
  BenchControls controls(n);
  for (auto _ : state) {
    controls.Reset();
    solver::Calculate(store, controls);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * controls.bytes()));
  state.counters["trace_MB"] = static_cast<double>(controls.bytes()) / 1e6;
}

template <typename Sink>
void BM_Steps(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  solver::EquationStore store;
  BenchControls controls(n);
  for (auto _ : state) {
    Sink sink;
    solver::Calculate(store, controls, sink);
    benchmark::ClobberMemory();
  }
}

void BM_Silent(benchmark::State& state) { BM_Steps<solver::StepSink>(state); }
void BM_Checkpoints(benchmark::State& state) { BM_Steps<solver::StageCheckpoints>(state); }

void BM_Memcpy(benchmark::State& state) {
  const std::size_t volume = TraceBytes(static_cast<int>(state.range(0)));
  constexpr std::size_t kPiece = 64 * 1024;
  std::vector<char> source(kSinkBytes, 'x');
  std::vector<char> target(kSinkBytes);
  for (auto _ : state) {
    std::size_t at = 0;
    for (std::size_t left = volume; left > 0;) {
      const std::size_t piece = left < kPiece ? left : kPiece;
      if (at + piece > target.size()) at = 0;
      std::memcpy(target.data() + at, source.data() + at, piece);
      at += piece;
      left -= piece;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * volume));
}

BENCHMARK(BM_Calculation)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Silent)->Arg(20)->Arg(99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checkpoints)->Arg(20)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
