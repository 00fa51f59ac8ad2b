/*
 * Draws operands for four extended-precision operations, runs the runtime's own versions on them
 * and turns each result into an outcome that can be compared, printed or hashed. A case goes from
 * Draw through Ours to an Outcome, which holds a failure message, an extended value or a stored
 * double. OursFingerprint folds a whole run of such outcomes into one number. The operand source
 * carries the state from case to case, so the order of draws matters.
 */
#include "extended_cases.h"

#include <bit>
#include <cstdio>
#include <tuple>
#include <utility>

#include "runtime/failures.h"

namespace testing_support {

using runtime::Extended;

namespace {

// The significand is printed as a 64-bit integer whose top bit weighs 2^63, hence the 63 taken off
// the exponent: 0x8000000000000000 with exponent 0 prints as p-63, which is 1.
std::string Text(Extended value) {
  char text[64];
  std::snprintf(text, sizeof text, "%c0x%016llxp%+d", value.IsNegative() ? '-' : '+',
                static_cast<unsigned long long>(value.Significand()),
                static_cast<int>(value.Exponent()) - 63);
  return text;
}

// Hexadecimal shows the exact value, so doubles that differ in their last bit print differently.
std::string Text(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

Outcome Result(const Case& c) {
  switch (c.operation) {
    case Operation::kMultiply:
      return Outcome::Value(runtime::Multiply(c.a, c.b));
    case Operation::kDivide:
      return Outcome::Value(runtime::Divide(c.a, c.b));
    case Operation::kSubtract:
      return Outcome::Value(runtime::Subtract(c.a, c.extended));
    case Operation::kStoreDouble:
      return Outcome::Stored(runtime::StoreDouble(c.extended));
  }
  return {};
}

}  // namespace

const char* NameOf(Operation operation) {
  switch (operation) {
    case Operation::kMultiply:
      return "Multiply";
    case Operation::kDivide:
      return "Divide";
    case Operation::kSubtract:
      return "Subtract";
    case Operation::kStoreDouble:
      return "StoreDouble";
  }
  return "";
}

// Sets only the operands that Result reads for this operation, and advances the source.
Case Draw(Operation operation, OperandSource& source) {
  Case c;
  c.operation = operation;
  switch (operation) {
    case Operation::kMultiply:
      std::tie(c.a, c.b) = source.ProductOperands();
      break;
    case Operation::kDivide:
      std::tie(c.a, c.b) = source.QuotientOperands();
      break;
    case Operation::kSubtract:
      std::tie(c.a, c.extended) = source.DifferenceOperands();
      break;
    case Operation::kStoreDouble:
      c.extended = source.StoredValue();
      break;
  }
  return c;
}

// The message must not be empty: an empty one is how the other functions recognise success.
Outcome Outcome::Failed(std::string message) {
  Outcome outcome;
  outcome.failure = std::move(message);
  return outcome;
}

Outcome Outcome::Value(Extended result) {
  Outcome outcome;
  outcome.value = result;
  return outcome;
}

Outcome Outcome::Stored(double result) {
  Outcome outcome;
  outcome.stored = result;
  return outcome;
}

// Doubles are compared by their bits, so 0.0 and -0.0 differ and a NaN equals one with the same
// bits. A stored double never equals an extended value.
bool Outcome::operator==(const Outcome& other) const {
  if (failure != other.failure) return false;
  if (!failure.empty()) return true;
  if (stored && other.stored) {
    return std::bit_cast<std::uint64_t>(*stored) == std::bit_cast<std::uint64_t>(*other.stored);
  }
  return value && other.value && value->IsNegative() == other.value->IsNegative() &&
         value->Exponent() == other.value->Exponent() &&
         value->Significand() == other.value->Significand();
}

// Only EMathError becomes an outcome; any other exception goes on to the caller.
Outcome Ours(const Case& c) {
  try {
    return Result(c);
  } catch (const runtime::EMathError& failure) {
    return Outcome::Failed(failure.Message());
  }
}

std::string Describe(const Case& c) {
  switch (c.operation) {
    case Operation::kMultiply:
    case Operation::kDivide:
      return Text(c.a) + ", " + Text(c.b);
    case Operation::kSubtract:
      return Text(c.a) + ", " + Text(c.extended);
    case Operation::kStoreDouble:
      return Text(c.extended);
  }
  return "";
}

// Without a failure, one of the two results must be set.
std::string Describe(const Outcome& outcome) {
  if (!outcome.failure.empty()) return outcome.failure;
  return outcome.stored ? Text(*outcome.stored) : Text(*outcome.value);
}

// Takes the low byte first whatever the machine's byte order: 0x0102 with 2 bytes adds 0x02, then
// 0x01. The product wraps modulo 2^64.
void Fingerprint::Add(std::uint64_t word, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    hash_ = (hash_ ^ ((word >> (8 * i)) & 0xFF)) * 0x100000001B3;
  }
}

// The leading tag keeps the kinds apart, so a double and an extended value with like bytes still
// feed the hash differently.
void Fingerprint::Add(const Outcome& outcome) {
  if (!outcome.failure.empty()) {
    Add('F', 1);
    for (const char byte : outcome.failure) Add(static_cast<unsigned char>(byte), 1);
  } else if (outcome.stored) {
    Add('D', 1);
    Add(std::bit_cast<std::uint64_t>(*outcome.stored), 8);
  } else {
    Add(outcome.value->IsNegative() ? '-' : '+', 1);
    Add(static_cast<std::uint32_t>(outcome.value->Exponent()), 4);
    Add(outcome.value->Significand(), 8);
  }
}

// One source serves the whole run, so fingerprints are comparable only for the same operation,
// count and seed.
std::uint64_t OursFingerprint(Operation operation, std::uint64_t count, std::uint64_t seed) {
  OperandSource source(seed);
  Fingerprint fingerprint;
  for (std::uint64_t i = 0; i < count; ++i) fingerprint.Add(Ours(Draw(operation, source)));
  return fingerprint.value();
}

}  // namespace testing_support
