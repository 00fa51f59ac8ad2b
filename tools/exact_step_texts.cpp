#include "exact_step_texts.h"

#include <cmath>

#include "exact/fractions.h"
#include "exact/run_control.h"

namespace tools {

void ExactStepTexts::StageBegins(int i, const solver::EquationStore& store) {
  if (i != 1) return;
  exact::RunControl control;
  results_ = std::make_unique<Results>();
  results_->steps = exact::ExactElimination::Replay(store, control);
  results_->solution = exact::SolveExactly(store, control);
}

std::optional<std::string> ExactStepTexts::ExactText(const solver::StepPlace& place,
                                                     std::string_view value_name) {
  if (!results_) return std::nullopt;
  const exact::ExactElimination& steps = results_->steps;
  switch (place.kind) {
    case solver::StepKind::kPair:
      if (!steps.HasPair(place.i, place.member)) return std::nullopt;
      return exact::FractionText(value_name == "pivot" ? steps.Pivot(place.i)
                                                       : steps.Del(place.i, place.member));
    case solver::StepKind::kUpdate:
    case solver::StepKind::kConstant:
      if (!steps.HasPair(place.i, place.member)) return std::nullopt;
      if (!(place == cached_place_)) {
        cached_place_ = place;
        cached_ = place.kind == solver::StepKind::kUpdate
                      ? steps.Update(place.i, place.member, place.k)
                      : steps.Constant(place.i, place.member);
      }
      return exact::FractionText(value_name == "before"    ? cached_.before
                                 : value_name == "product" ? cached_.product
                                                           : cached_.after);
    case solver::StepKind::kAnswer:
      if (!steps.HasAnswer(place.row)) return std::nullopt;
      return exact::FractionText(steps.Answer(place.row));
    case solver::StepKind::kReading:
      break;
  }
  return std::nullopt;
}

void ExactStepTexts::PrintSystemLine(std::FILE* out) const {
  if (!results_) return;
  const exact::ExactSolution& solution = results_->solution;
  const bool complete = solution.end == exact::SolutionEnd::kComplete;
  std::string line = "{\"kind\":\"exact\",\"solution\":";
  if (complete && solution.solution) {
    line += '[';
    for (const mpq_class& x : *solution.solution) {
      if (line.back() != '[') line += ',';
      line += '"' + exact::FractionText(x) + '"';
    }
    line += ']';
  } else {
    line += "null";
  }
  line += ",\"rank\":";
  line += complete ? std::to_string(solution.rank) : std::string("null");
  line += ",\"condition\":";
  if (complete && solution.condition) {
    // JSON has no infinity; a number past the doubles still reads as one.
    char number[32];
    std::snprintf(number, sizeof number, "%.17g", *solution.condition);
    line += std::isfinite(*solution.condition) ? number : "1e999";
  } else {
    line += "null";
  }
  // Where this method meets an exact zero divisor, if it does.
  const exact::ReplayStop& stop = results_->steps.Stop();
  line += ",\"zero_divisor\":";
  if (stop.end == exact::ReplayEnd::kZeroDivisor) {
    line += "{\"during\":\"pair\",\"i\":" + std::to_string(stop.stage) +
            ",\"member\":" + std::to_string(stop.member) + "}";
  } else if (stop.end == exact::ReplayEnd::kAnswerDivisor) {
    line += "{\"during\":\"answer\",\"row\":" + std::to_string(stop.row) + "}";
  } else {
    line += "null";
  }
  line += "}\n";
  std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace tools
