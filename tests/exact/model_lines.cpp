/*
 * Writes an exact elimination and its solution as lines of JSON text. ModelStepLines walks the
 * stages in order, and the members within each, then the answers, and ends at the first pair or
 * answer the replay does not hold. Small helpers build each line from fragments, so key order and
 * spacing are fixed by the order of concatenation.
 */
#include "model_lines.h"

#include "exact/fractions.h"

namespace testing_support {

namespace {

std::string Quoted(const mpq_class& value) { return '"' + exact::FractionText(value) + '"'; }

// Starts with a comma, so a first key must already stand in the line. The name goes in unescaped.
std::string Field(const char* name, int value) {
  return std::string(", \"") + name + "\": " + std::to_string(value);
}

std::string Field(const char* name, const mpq_class& value) {
  return std::string(", \"") + name + "\": " + Quoted(value);
}

std::string UpdateLine(const char* kind, const exact::ExactUpdate& update, std::string place) {
  return std::string("{\"kind\": \"") + kind + "\"" + place + Field("before", update.before) +
         Field("product", update.product) + Field("after", update.after) + "}";
}

}  // namespace

std::vector<std::string> ModelStepLines(const exact::ExactElimination& steps) {
  std::vector<std::string> lines;
  const int n = steps.VarCount();
  const exact::ReplayStop& stop = steps.Stop();
  for (int i = 1; i <= n; ++i) {
    for (int member = 1; member <= n; ++member) {
      if (member == i) continue;
      const std::string place = Field("i", i) + Field("member", member);
      // A missing pair ends the whole listing, answers included. Only a zero divisor earns a
      // failure line; a replay stopped for another reason just ends early.
      if (!steps.HasPair(i, member)) {
        if (stop.end == exact::ReplayEnd::kZeroDivisor) {
          lines.push_back("{\"kind\": \"failure\"" + place + "}");
        }
        return lines;
      }
      lines.push_back("{\"kind\": \"pair\"" + place + Field("pivot", steps.Pivot(i)) +
                      Field("del", steps.Del(i, member)) + "}");
      for (int k = 1; k <= n; ++k) {
        lines.push_back(UpdateLine("update", steps.Update(i, member, k), place + Field("k", k)));
      }
      lines.push_back(UpdateLine("constant", steps.Constant(i, member), place));
    }
  }
  for (int r = 1; r <= n; ++r) {
    if (!steps.HasAnswer(r)) {
      if (stop.end == exact::ReplayEnd::kAnswerDivisor) {
        lines.push_back("{\"kind\": \"failure\"" + Field("row", r) + "}");
      }
      break;
    }
    lines.push_back("{\"kind\": \"answer\"" + Field("row", r) + Field("value", steps.Answer(r)) +
                    "}");
  }
  return lines;
}

std::string ModelExactLineStart(const exact::ExactSolution& solution) {
  std::string line = "{\"kind\": \"exact\", \"solution\": ";
  // Without a solution the value is null, not an empty list.
  if (solution.solution) {
    line += '[';
    for (std::size_t r = 0; r < solution.solution->size(); ++r) {
      if (r > 0) line += ", ";
      line += Quoted((*solution.solution)[r]);
    }
    line += ']';
  } else {
    line += "null";
  }
  return line + Field("rank", solution.rank) + ", \"condition\": ";
}

}  // namespace testing_support
