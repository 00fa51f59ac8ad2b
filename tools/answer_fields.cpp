/*
 * Writes an exact diagnosis of a solved system as JSON text, built by appending to one string. One
 * entry point adds a run of fields to an object the caller has already begun; the other returns
 * whole objects, one to a line, each ended by a newline. Both share the small appenders here,
 * which write null where a value is missing, so that readers still find the key. Nothing is
 * escaped on the way: the quoted strings are number texts and fixed names.
 */
#include "answer_fields.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "exact/fractions.h"
#include "runtime/conversions.h"
#include "solver/step_numbering.h"
#include "step_kind_name.h"

namespace tools {

namespace {

// JSON has no number for an infinity or a NaN, so both become null.
void AppendDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // to_chars is locale-independent, unlike printf after setlocale.
  char text[32];
  // This form of to_chars gives the shortest text that reads back as the same double, 0.1 as
  // "0.1". That takes at most 24 characters, which is why the result's error code is not looked
  // at.
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating zero; the end of the text is known only from written.ptr.
  out.append(text, written.ptr);
}

void AppendDouble(std::string& out, const std::optional<double>& value) {
  if (value) {
    AppendDouble(out, *value);
  } else {
    out += "null";
  }
}

// The comma goes before each value but the first, so an empty list gives [] and no comma trails.
template <typename Values, typename Append>
void AppendList(std::string& out, const Values& values, Append append) {
  out += '[';
  bool first = true;
  for (const auto& value : values) {
    if (!first) out += ',';
    first = false;
    append(out, value);
  }
  out += ']';
}

// An unfinished calculation gives null rather than a partial list. The answers are quoted to keep
// FloatToStr's text exactly as it stands.
void AppendAnswers(std::string& out, const std::vector<double>& answers, bool complete) {
  if (!complete) {
    out += "null";
    return;
  }
  AppendList(out, answers,
             [](std::string& o, double x) { o += '"' + runtime::FloatToStr(x) + '"'; });
}

// Not overloaded, so its bare name can be passed to AppendList; AppendDouble has two overloads and
// has to be wrapped in a lambda.
void AppendInt(std::string& out, int value) { out += std::to_string(value); }

// Each field starts with its comma, so a member must already stand before this call. An empty
// correct_digits is written as null, the same as no checks at all.
void AppendChecks(std::string& out, const std::optional<exact::AnswerChecks>& checks) {
  out += ",\"correct_digits\":";
  if (checks && !checks->correct_digits.empty()) {
    AppendList(out, checks->correct_digits, AppendInt);
  } else {
    out += "null";
  }
  out += ",\"residual\":";
  if (checks) {
    // The residual is exact, so it goes out as a quoted fraction; a JSON number could not hold
    // 1/3.
    AppendList(out, checks->residual,
               [](std::string& o, const mpq_class& r) { o += '"' + exact::FractionText(r) + '"'; });
  } else {
    out += "null";
  }
  out += ",\"backward_error\":";
  AppendDouble(out, checks ? std::optional<double>(checks->backward_error) : std::nullopt);
}

const char* TextbookEndName(exact::TextbookEnd end) {
  switch (end) {
    case exact::TextbookEnd::kComplete:
      return "complete";
    case exact::TextbookEnd::kZeroPivot:
      return "zero_pivot";
    case exact::TextbookEnd::kOverflow:
      return "overflow";
    case exact::TextbookEnd::kCancelled:
      break;
  }
  return "cancelled";
}

// The keys depend on the kind of step: an answer step has only a row, the others have i and
// member, and an update has k as well. The numbering must be made for the same n as the
// attribution the cost comes from.
void AppendCost(std::string& out, const exact::RoundingCost& cost,
                const solver::StepNumbering& numbering) {
  const solver::StepPlace& place = cost.place;
  out += "{\"step\":" + std::to_string(numbering.IndexOf(place));
  out += ",\"during\":\"";
  out += StepKindName(place.kind);
  out += '"';
  if (place.kind == solver::StepKind::kAnswer) {
    out += ",\"row\":" + std::to_string(place.row);
  } else {
    out += ",\"i\":" + std::to_string(place.i) + ",\"member\":" + std::to_string(place.member);
    if (place.kind == solver::StepKind::kUpdate) out += ",\"k\":" + std::to_string(place.k);
  }
  out += ",\"local_error\":";
  AppendDouble(out, cost.local_error);
  out += ",\"effect\":";
  AppendDouble(out, cost.effect);
  out += '}';
}

const char* AttributionEndName(exact::AttributionEnd end) {
  switch (end) {
    case exact::AttributionEnd::kComplete:
      return "complete";
    case exact::AttributionEnd::kCalculationFailed:
      return "calculation_failed";
    case exact::AttributionEnd::kTooLarge:
      return "too_large";
    case exact::AttributionEnd::kCancelled:
      break;
  }
  return "cancelled";
}

}  // namespace

// The text begins with a comma and leaves the outer object open: the caller writes at least one
// member before it and the closing brace after it.
void AppendDiagnosisFields(std::string& line, const exact::AnswerDiagnosis& diagnosis) {
  const exact::RoundingAttribution& method = diagnosis.method;
  line += ",\"method\":{\"answers\":";
  AppendAnswers(line, method.answers, method.end == exact::AttributionEnd::kComplete);
  AppendChecks(line, diagnosis.method_checks);
  line += ",\"growth\":";
  AppendDouble(line, diagnosis.method_growth);
  line += "}";

  const exact::TextbookRun& textbook = diagnosis.textbook;
  line += ",\"textbook\":{\"end\":\"";
  line += TextbookEndName(textbook.end);
  line += "\",\"stage\":" + std::to_string(textbook.stage);
  line += ",\"pivot_equations\":";
  AppendList(line, textbook.pivot_equations, AppendInt);
  line += ",\"answers\":";
  AppendAnswers(line, textbook.answers, textbook.end == exact::TextbookEnd::kComplete);
  AppendChecks(line, diagnosis.textbook_checks);
  line += ",\"growth\":";
  AppendDouble(line, textbook.growth);
  line += "}";
}

// Lines come in the order answers, stages, then one closing attribution line, which is written
// even when there are no answers.
std::string AttributionLines(const exact::RoundingAttribution& attribution) {
  std::string lines;
  const solver::StepNumbering numbering(attribution.n);
  for (std::size_t j = 0; j < attribution.per_answer.size(); ++j) {
    const exact::AnswerAttribution& answer = attribution.per_answer[j];
    lines += "{\"kind\":\"answer\",\"row\":" + std::to_string(j + 1);
    lines += ",\"value\":\"" + runtime::FloatToStr(answer.held) + '"';
    lines += ",\"true_error\":";
    AppendDouble(lines, answer.true_error);
    lines += ",\"first_order\":";
    AppendDouble(lines, answer.first_order);
    lines += ",\"beyond_first_order\":";
    // Without a true error there is nothing to compare the first-order estimate with, so the flag
    // is written as null, not false.
    lines += !answer.true_error ? "null" : answer.beyond_first_order ? "true" : "false";
    lines += ",\"dividend\":";
    AppendDouble(lines, answer.dividend);
    lines += ",\"exact_dividend\":";
    AppendDouble(lines, answer.exact_dividend);
    lines += ",\"divisor\":";
    AppendDouble(lines, answer.divisor);
    lines += ",\"exact_divisor\":";
    AppendDouble(lines, answer.exact_divisor);
    lines += ",\"costliest\":";
    AppendList(lines, answer.costliest, [&](std::string& o, const exact::RoundingCost& cost) {
      AppendCost(o, cost, numbering);
    });
    lines += "}\n";
  }
  if (!attribution.per_answer.empty()) {
    // Stages count from 1 to n + 1, so every answer's stage_effects needs at least n + 1 entries:
    // for n = 3, stages 1 to 4 read slots 0 to 3.
    for (int i = 1; i <= attribution.n + 1; ++i) {
      const auto slot = static_cast<std::size_t>(i - 1);
      lines += "{\"kind\":\"stage\",\"i\":" + std::to_string(i) + ",\"effects\":";
      AppendList(lines, attribution.per_answer,
                 [&](std::string& o, const exact::AnswerAttribution& a) {
                   AppendDouble(o, a.stage_effects[slot]);
                 });
      lines += ",\"digits_lost\":";
      AppendList(lines, attribution.per_answer,
                 [&](std::string& o, const exact::AnswerAttribution& a) {
                   AppendInt(o, exact::DigitsLost(a.stage_effects[slot], a.held));
                 });
      lines += "}\n";
    }
  }
  lines += "{\"kind\":\"attribution\",\"end\":\"";
  lines += AttributionEndName(attribution.end);
  lines += "\",\"changed_divisor\":";
  if (const auto& divisor = attribution.changed_divisor) {
    const solver::StepPlace& place = divisor->place;
    // Both branches leave their object open; the fields that follow are common to them, and the
    // brace after relative_error closes it.
    lines += place.kind == solver::StepKind::kAnswer
                 ? "{\"during\":\"answer\",\"row\":" + std::to_string(place.row)
                 : "{\"during\":\"pivot\",\"i\":" + std::to_string(place.i);
    lines += ",\"held\":";
    AppendDouble(lines, divisor->held);
    lines += ",\"exact\":";
    AppendDouble(lines, divisor->exact);
    lines += ",\"relative_error\":";
    AppendDouble(lines, divisor->relative_error);
    lines += '}';
  } else {
    lines += "null";
  }
  lines += "}\n";
  return lines;
}

}  // namespace tools
