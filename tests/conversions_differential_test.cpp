// StrToFloat, the 18 digits behind FloatToStr and the 17 of the steps view
// against glibc's correctly rounded conversions on the hardware x87 long
// double, which is the reference here and nowhere else. Built on x86-64
// Linux only.
//
// Random texts and values of every shape; the counts and the seed come from
// the environment, so that `make verify` can run the same cases far longer:
//   TAVORETH_DIFFERENTIAL_CASES    cases per conversion (default 1,000,000)
//   TAVORETH_DIFFERENTIAL_THREADS  worker threads (default 1)
//   TAVORETH_DIFFERENTIAL_SEED     first seed (default 20261222)

#include <gtest/gtest.h>
#include <locale.h>

#include <bit>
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
  const std::uint64_t threads =
      std::max<std::uint64_t>(1, Setting("TAVORETH_DIFFERENTIAL_THREADS", 1));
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
            << " thread(s), " << total.cases << " cases, " << total.differences << " differences, "
            << seconds.count() << " s" << std::endl;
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

// Digits d1 d2 ... with value = d1.d2... x 10^exponent as "%.*e" writes
// them: d.ddd...e+XX.
std::string AsPrintfWrites(const char* digits, int count, int exponent) {
  std::string text(digits, static_cast<std::size_t>(count));
  text.insert(1, ".");
  char written[16];
  std::snprintf(written, sizeof written, "e%+03d", exponent);
  return text + written;
}

void CheckWriting(std::mt19937_64& random, Tally& tally) {
  const Extended value = testing_support::RandomExtended(random).Magnitude();
  if (value.IsZero()) return;
  // "%.17Le" is exact and rounds to nearest with ties to even: d.ddd...e+XX.
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.17Le", ToLongDouble(value));
  const runtime::EighteenDigits digits = runtime::EighteenDigitsOf(value);
  const std::string ours = AsPrintfWrites(digits.digits, 18, digits.exponent);
  if (ours != printed) tally.Difference(std::string("printf ") + printed + ", ours " + ours);
}

// Alternately a random extended value against "%.16Le" and random double
// bits against "%.16e": both exact, to nearest, ties to even.
void CheckSeventeenDigits(std::mt19937_64& random, Tally& tally) {
  char printed[64];
  Extended value;
  if (random() % 2 == 0) {
    value = testing_support::RandomExtended(random).Magnitude();
    std::snprintf(printed, sizeof printed, "%.16Le", ToLongDouble(value));
  } else {
    const double bits = std::bit_cast<double>(random() >> 1);  // positive, finite or not
    if (!std::isfinite(bits)) return;
    value = bits;
    std::snprintf(printed, sizeof printed, "%.16e", bits);
  }
  if (value.IsZero()) return;
  const runtime::SignificantDigits digits = runtime::SignificantDigitsOf(value, 17);
  const std::string ours = AsPrintfWrites(digits.digits, 17, digits.exponent);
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

TEST(Differential, SeventeenDigitsAgreeWithGlibc) {
  const Tally tally = RunDifferential("17 digits of the steps view", CheckSeventeenDigits);
  EXPECT_EQ(tally.differences, 0u);
}

}  // namespace
