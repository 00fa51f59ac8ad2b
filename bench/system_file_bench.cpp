// How fast a system file is read and written, against plain memcpy of the
// same bytes in the same run.
//
//   build/release/bench/system_file_bench
//
// BM_ReadGrid reads the largest system that fits (99 rows of 100 numbers),
// BM_ReadLongestCell one cell of the reader's longest (64 MiB), BM_ReadCsv
// the grid as a CSV file whose separator is guessed; BM_WriteGrid writes
// the grid. All report bytes per second, as BM_Memcpy does for the same
// volume: the reader's cost over the bare copy.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/system_file.h"

namespace {

constexpr std::size_t kPiece = 1 << 16;

files::SystemText Grid() {
  files::SystemText text{"99", {}};
  for (int r = 1; r <= 99; ++r) {
    std::vector<std::string> row;
    for (int c = 0; c <= 99; ++c) row.push_back("-1.2345678901234" + std::to_string(r * 100 + c));
    text.rows.push_back(row);
  }
  return text;
}

// Read in the pieces solve-trace and the window read.
void Read(benchmark::State& state, files::SystemReader (*make)(), const std::string& bytes) {
  for (auto _ : state) {
    files::SystemReader reader = make();
    for (std::size_t at = 0; at < bytes.size(); at += kPiece)
      reader.Read(std::string_view(bytes).substr(at, kPiece));
    if (!reader.Finish()) state.SkipWithError("the file was refused");
    benchmark::DoNotOptimize(reader.Text());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

files::SystemReader TabReader() { return files::SystemReader(files::Separator::kTab); }
files::SystemReader CsvReader() { return files::ReaderFor("system.csv", "."); }

void BM_ReadGrid(benchmark::State& state) { Read(state, TabReader, files::WriteSystem(Grid())); }
void BM_ReadCsv(benchmark::State& state) {
  Read(state, CsvReader, files::WriteSystem(Grid(), files::Separator::kComma));
}
void BM_ReadLongestCell(benchmark::State& state) {
  Read(state, TabReader, "1\n" + std::string(files::kLongestCellBytes, '7') + "\n");
}

void BM_WriteGrid(benchmark::State& state) {
  const files::SystemText grid = Grid();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string written = files::WriteSystem(grid);
    bytes = written.size();
    benchmark::DoNotOptimize(written.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Memcpy(benchmark::State& state) {
  const std::string from(static_cast<std::size_t>(state.range(0)), '7');
  std::string to(from.size(), '\0');
  for (auto _ : state) {
    for (std::size_t at = 0; at < from.size(); at += kPiece) {
      std::memcpy(to.data() + at, from.data() + at, std::min(kPiece, from.size() - at));
    }
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * from.size()));
}

}  // namespace

BENCHMARK(BM_ReadGrid);
BENCHMARK(BM_ReadCsv);
BENCHMARK(BM_ReadLongestCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGrid);
BENCHMARK(BM_Memcpy)->Arg(1 << 18)->Arg(1 << 26)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
