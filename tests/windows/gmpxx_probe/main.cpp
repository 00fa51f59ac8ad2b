// Exact rationals through GMP's DLLs: a sum that no double holds, a product
// of many digits, a number written to a C++ stream (libgmpxx's own code,
// writing to a stream of the program: one C++ runtime for both), and a
// malformed number text, whose exception gmpxx throws.
#include <gmpxx.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>

int main() {
  int failures = 0;
  const mpq_class sum = mpq_class(1, 10) + mpq_class(2, 10);
  if (sum != mpq_class(3, 10) || sum.get_str() != "3/10") {
    std::printf("1/10 + 2/10 gave %s\n", sum.get_str().c_str());
    ++failures;
  }
  std::ostringstream written;
  written << sum;
  if (written.str() != "3/10") {
    std::printf("1/10 + 2/10 was written as %s\n", written.str().c_str());
    ++failures;
  }
  mpz_class power = 1;
  for (int i = 0; i < 100; ++i) power *= 10;
  if (power.get_str().size() != 101) {
    std::printf("10^100 has %zu digits\n", power.get_str().size());
    ++failures;
  }
  try {
    const mpq_class bad("1/x");
    std::printf("'1/x' was read as %s\n", bad.get_str().c_str());
    ++failures;
  } catch (const std::invalid_argument&) {
  }
  std::printf("%s\n", failures == 0 ? "gmpxx: ok" : "gmpxx: FAILED");
  return failures == 0 ? 0 : 1;
}
