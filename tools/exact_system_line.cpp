/*
 * Builds the closing JSON line of kind "exact" from results that are already computed. Both public
 * functions open the object, let AppendSolution add what is known of the solution, then close it
 * with a line end; only ExactSystemLine also asks the replay about zero divisors. Each helper
 * starts its fields with a comma, so it must follow a field already written.
 */
#include "exact_system_line.h"

#include "exact/fractions.h"
#include "json_number.h"

namespace tools {

namespace {

constexpr const char* kUnknown = "\"unknown\"";

void AppendSolution(std::string& line, const exact::ExactSolution& solution,
                    bool with_condition = true) {
  line += ",\"solution\":";
  // A missing solution means "none" only when the search is complete, so the end is tested before
  // the optional; the condition below follows the same order.
  if (solution.end != exact::SolutionEnd::kComplete) {
    line += kUnknown;
  } else if (!solution.solution) {
    line += "null";
  } else {
    line += '[';
    for (const mpq_class& x : *solution.solution) {
      // Each element ends in a quote, so the line ends in '[' only before the first one: 1/2 and
      // 2/3 give ["1/2","2/3"].
      if (line.back() != '[') line += ',';
      line += '"' + exact::FractionText(x) + '"';
    }
    line += ']';
  }
  line += ",\"rank\":";
  line += solution.end == exact::SolutionEnd::kComplete ? std::to_string(solution.rank) : kUnknown;
  if (!with_condition) return;
  line += ",\"condition\":";
  if (solution.end != exact::SolutionEnd::kComplete) {
    line += kUnknown;
  } else if (solution.exact_condition) {
    AppendJsonNumber(line, *solution.exact_condition);
  } else {
    line += "null";
  }
}

void AppendZeroDivisor(std::string& line, const exact::ExactElimination& steps) {
  const exact::ReplayStop& stop = steps.Stop();
  line += ",\"zero_divisor\":";
  // The stop reason comes before Complete(), so a divisor that was met is reported with its place.
  if (stop.end == exact::ReplayEnd::kZeroDivisor) {
    line += "{\"during\":\"pair\",\"i\":" + std::to_string(stop.stage) +
            ",\"member\":" + std::to_string(stop.member) + "}";
  } else if (stop.end == exact::ReplayEnd::kAnswerDivisor) {
    line += "{\"during\":\"answer\",\"row\":" + std::to_string(stop.row) + "}";
  } else if (steps.Complete()) {
    line += "null";
  } else {
    // Stopped short of the end without meeting one: none so far is all it knows.
    line += kUnknown;
  }
}

}  // namespace

std::string ExactSystemLine(const exact::ExactElimination& steps,
                            const exact::ExactSolution& solution) {
  std::string line = "{\"kind\":\"exact\"";
  AppendSolution(line, solution);
  AppendZeroDivisor(line, steps);
  line += "}\n";
  return line;
}

std::string ExactSolutionLine(const exact::ExactSolution& solution, bool with_condition) {
  std::string line = "{\"kind\":\"exact\"";
  AppendSolution(line, solution, with_condition);
  line += "}\n";
  return line;
}

}  // namespace tools
