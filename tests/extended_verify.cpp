// The long differential run of `make verify`: every Extended operation
// against the x87 unit, COUNT times each (default 10^8; or the environment's
// TAVORETH_VERIFY_COUNT), shared among a few threads with seeds of their own.
//
//   extended_verify [COUNT]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "extended_differential.h"

namespace {

using testing_support::DifferentialResult;
using testing_support::Operation;

// Thread t draws from seed kSeed + t, so the cases depend on the number of threads too: repeating
// a run takes the same count and as many threads.
constexpr std::uint64_t kSeed = 20261222;
constexpr unsigned kMaxThreads = 4;

std::uint64_t CountFrom(int argc, char** argv) {
  // An argument wins over the environment; if the text chosen is empty, the default applies.
  const char* text = argc > 1 ? argv[1] : std::getenv("TAVORETH_VERIFY_COUNT");
  if (text == nullptr || *text == '\0') return 100'000'000;
  return std::strtoull(text, nullptr, 10);
}

DifferentialResult RunShared(Operation operation, std::uint64_t count, unsigned threads) {
  // Sized before a thread starts and not resized after, so the workers' references stay valid;
  // each worker writes its own element alone, which needs no lock.
  std::vector<DifferentialResult> parts(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    // The first count % threads workers take one more: 10 among 4 gives 3, 3, 2 and 2.
    const std::uint64_t share = count / threads + (t < count % threads ? 1 : 0);
    workers.emplace_back([&parts, operation, share, t] {
      parts[t] = testing_support::RunDifferential(operation, share, kSeed + t);
    });
  }
  DifferentialResult total;
  for (unsigned t = 0; t < threads; ++t) {
    // The join must come before the reads, as the worker may still be filling its part; going by t
    // keeps the examples in seed order.
    workers[t].join();
    total.operations += parts[t].operations;
    total.differences += parts[t].differences;
    total.examples.insert(total.examples.end(), parts[t].examples.begin(), parts[t].examples.end());
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t count = CountFrom(argc, argv);
  // hardware_concurrency may return 0 when it cannot tell; the lower bound keeps RunShared from
  // dividing by zero.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  std::printf("%llu operations each, %u threads, seeds %llu to %llu\n",
              static_cast<unsigned long long>(count), threads,
              static_cast<unsigned long long>(kSeed),
              static_cast<unsigned long long>(kSeed + threads - 1));
  std::uint64_t differences = 0;
  for (const Operation operation : testing_support::kAllOperations) {
    const auto start = std::chrono::steady_clock::now();
    const DifferentialResult result = RunShared(operation, count, threads);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%-12s %llu operations, %llu differences, %.1f s\n",
                testing_support::NameOf(operation),
                static_cast<unsigned long long>(result.operations),
                static_cast<unsigned long long>(result.differences), took.count());
    for (const std::string& example : result.examples) std::printf("  %s\n", example.c_str());
    // Shows each operation's lines before the next long run, even when the output is a pipe or a
    // file.
    std::fflush(stdout);
    differences += result.differences;
  }
  return differences == 0 ? 0 : 1;
}
