#pragma once

// solve-trace --steps: every step as one line of JSON, in the order the steps
// happen.
//
//   {"kind":"pair","i":1,"member":2,"pivot":V,"del":V}
//   {"kind":"update","i":1,"member":2,"k":1,"before":V,"product":V,"after":V}
//   {"kind":"constant","i":1,"member":2,"before":V,"product":V,"after":V}
//   {"kind":"answer","row":1,"value":V}
//   {"kind":"failure","message":"<the error box's text>","during":"update",...}
//
// V is {"text":"<number text as the trace shows it>","hex":"<C99 hex float>"};
// a product's hex is the 64-bit-significand value as formed. With exact
// values (--exact), V also has "exact": the same step's value in exact
// arithmetic as "P/Q" or "P", or null where that was not calculated; with
// --exact=ulps instead "ulps": (value - exact) in ulps of a double at the
// exact value, a JSON number ("inf" or "-inf" past the doubles), or null
// where the exact value was not calculated. A failure names
// the step it happened in: "during" is "reading", "pair", "update",
// "constant" or "answer", with that step's "i", "member", "k" or "row".

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/extended.h"
#include "solver/steps.h"

namespace tools {

// The exact counterpart of a step's value, by the value's field name: the
// fields it adds to the value (",\"exact\":..." or ",\"ulps\":...").
class ExactTexts {
 public:
  virtual ~ExactTexts() = default;
  virtual void AppendExact(std::string& line, const solver::StepPlace& place,
                           std::string_view value_name, runtime::Extended held) = 0;
};

class StepLines final : public solver::StepSink {
 public:
  // With `exact`, every value carries its exact counterpart.
  explicit StepLines(std::FILE* out, ExactTexts* exact = nullptr) : out_(out), exact_(exact) {}

  void PairBegins(const solver::PairStep& step) override;
  void CoefficientUpdated(const solver::UpdateStep& step) override;
  void ConstantUpdated(const solver::ConstantStep& step) override;
  void AnswerDivided(const solver::AnswerStep& step) override;
  void Failed(const solver::FailureStep& step) override;

 private:
  void Begin(std::string_view kind);
  void IntField(std::string_view name, int value);
  void ValueField(std::string_view name, runtime::Extended value);
  void TextField(std::string_view name, std::string_view text);
  void End();

  std::FILE* out_;
  ExactTexts* exact_;
  // The step whose line is being built, for its exact values.
  solver::StepPlace place_;
  std::string line_;
};

// text as a JSON string, quotes included; bytes that are no UTF-8 become
// U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace tools
