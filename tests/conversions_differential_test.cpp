// StrToFloat and the 18 digits behind FloatToStr against glibc's correctly
// rounded conversions on the hardware x87 long double, which is the
// reference here and nowhere else. Built on x86-64 Linux only.
//
// Random texts and values of every shape; the counts and the seed come from
// the environment, so that `make verify` can run the same cases far longer:
//   TAVORETH_DIFFERENTIAL_CASES    cases per conversion (default 1,000,000)
//   TAVORETH_DIFFERENTIAL_THREADS  worker threads (default 1)
//   TAVORETH_DIFFERENTIAL_SEED     first seed (default 20261222)

#include <gtest/gtest.h>
#include <locale.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "differential_cases.h"
#include "runtime/binary_to_decimal.h"
#include "runtime/conversions.h"
#include "x87_reference.h"

namespace {

using runtime::Extended;
using testing_support::ToExtended;
using testing_support::ToLongDouble;

std::uint64_t Setting(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

locale_t CLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c_locale;
}

struct Tally {
  std::uint64_t cases = 0;
  std::uint64_t differences = 0;
  std::vector<std::string> examples;  // the first few differences

  void Difference(std::string what) {
    ++differences;
    if (examples.size() < 10) examples.push_back(std::move(what));
  }
};

// Runs check(random, tally) `cases` times over the threads, each thread with
// a seed of its own, and reports the figures.
template <typename Check>
Tally RunDifferential(const char* name, Check check) {
  const std::uint64_t cases = Setting("TAVORETH_DIFFERENTIAL_CASES", 1'000'000);
  const std::uint64_t threads = std::max<std::uint64_t>(1, Setting("TAVORETH_DIFFERENTIAL_THREADS", 1));
  const std::uint64_t seed = Setting("TAVORETH_DIFFERENTIAL_SEED", 20261222);
  const auto start = std::chrono::steady_clock::now();
  Tally total;
  std::mutex total_lock;
  std::vector<std::thread> workers;
  for (std::uint64_t t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::mt19937_64 random(seed + t);
      Tally tally;
      const std::uint64_t share = cases / threads + (t < cases % threads ? 1 : 0);
      for (std::uint64_t i = 0; i < share; ++i) check(random, tally);
      tally.cases = share;
      const std::lock_guard<std::mutex> lock(total_lock);
      total.cases += tally.cases;
      total.differences += tally.differences;
      for (std::string& example : tally.examples) {
        if (total.examples.size() < 10) total.examples.push_back(std::move(example));
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::cout << name << ": seed " << seed << " (one per thread from it), " << threads
            << " thread(s), " << total.cases << " cases, " << total.differences
            << " differences, " << seconds.count() << " s" << std::endl;
  for (const std::string& example : total.examples) ADD_FAILURE() << name << ": " << example;
  return total;
}

void CheckReading(std::mt19937_64& random, Tally& tally) {
  const std::string text = testing_support::RandomNumberText(random);
  char* end = nullptr;
  const long double expected = strtold_l(text.c_str(), &end, CLocale());
  if (*end != '\0') {
    tally.Difference("the reference does not read '" + text + "'");
    return;
  }
  try {
    const Extended read = runtime::StrToFloat(text);
    const Extended reference = ToExtended(expected);
    if (std::isinf(expected) || !(read == reference) ||
        read.IsNegative() != reference.IsNegative()) {
      char shown[64];
      std::snprintf(shown, sizeof shown, "%.21Lg", expected);
      tally.Difference("'" + text + "': reference " + shown);
    }
  } catch (const runtime::EConvertError&) {
    if (!std::isinf(expected)) tally.Difference("'" + text + "' refused");
  }
}

void CheckWriting(std::mt19937_64& random, Tally& tally) {
  const Extended value = testing_support::RandomExtended(random).Magnitude();
  if (value.IsZero()) return;
  // "%.17Le" is exact and rounds to nearest with ties to even: d.ddd...e+XX.
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.17Le", ToLongDouble(value));
  const runtime::EighteenDigits digits = runtime::EighteenDigitsOf(value);
  std::string ours(digits.digits, 18);
  ours.insert(1, ".");
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%+03d", digits.exponent);
  ours += exponent;
  if (ours != printed) tally.Difference(std::string("printf ") + printed + ", ours " + ours);
}

TEST(Differential, StrToFloatAgreesWithGlibc) {
  const Tally tally = RunDifferential("StrToFloat", CheckReading);
  EXPECT_EQ(tally.differences, 0u);
}

TEST(Differential, EighteenDigitsAgreeWithGlibc) {
  const Tally tally = RunDifferential("18 digits of FloatToStr", CheckWriting);
  EXPECT_EQ(tally.differences, 0u);
}

}  // namespace
